<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>hg::app::ChartDocument</name>
    <message>
        <source>plane</source>
        <translation>плоскость</translation>
    </message>
    <message>
        <source>ellipsoid</source>
        <translation>эллипсоид</translation>
    </message>
    <message>
        <source>plane and ellipsoid (dashed)</source>
        <translation>плоскость и эллипсоид (пунктиром)</translation>
    </message>
</context>
<context>
    <name>hg::app::OverlayPrintPreview</name>
    <message>
        <source>Print the overlay</source>
        <translation>Печать накладки</translation>
    </message>
    <message>
        <source>Printing the overlay…</source>
        <translation>Печать накладки…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Printing page %1 of %2…</source>
        <translation>Печать страницы %1 из %2…</translation>
    </message>
    <message>
        <source>Print the overlay: the first %1 of %2 pages shown</source>
        <translation>Печать накладки: показаны первые %1 из %2 страниц</translation>
    </message>
</context>
<context>
    <name>hg::app::GridActions</name>
    <message>
        <source>Sheet by its nomenclature…</source>
        <translation>Лист по номенклатуре…</translation>
    </message>
    <message>
        <source>Fill the sheet's edges and scale from a standard sheet's name, as M-34-37-А</source>
        <translation>Заполнить края и масштаб планшета по номенклатуре листа, например M-34-37-А</translation>
    </message>
    <message>
        <source>Sheet by its nomenclature</source>
        <translation>Лист по номенклатуре</translation>
    </message>
    <message>
        <source>Name of the sheet (M-34, M-34-37, M-34-37-А-а-1, …):</source>
        <translation>Номенклатура листа (M-34, M-34-37, M-34-37-А-а-1, …):</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 уже существует. Заменить?</translation>
    </message>
    <message>
        <source>The print was stopped: nothing was written to %1, and a file of that name is left as it was.</source>
        <translation>Печать остановлена: в %1 ничего не записано, прежний файл с этим именем остался как был.</translation>
    </message>
    <message>
        <source>Print the overlay to PDF</source>
        <translation>Печать накладки в PDF</translation>
    </message>
    <message>
        <source>points</source>
        <translation>точки</translation>
    </message>
    <message>
        <source>overlay</source>
        <translation>накладка</translation>
    </message>
    <message>
        <source>lines</source>
        <translation>линии</translation>
    </message>
    <message numerus="yes">
        <source>%n pair(s)</source>
        <translation>
            <numerusform>%n пара</numerusform>
            <numerusform>%n пары</numerusform>
            <numerusform>%n пар</numerusform>
        </translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Copy all</source>
        <translation>Копировать всё</translation>
    </message>
    <message>
        <source>Save points as CSV…</source>
        <translation>Сохранить точки в CSV…</translation>
    </message>
    <message>
        <source>Show the grid</source>
        <translation>Показать сетку</translation>
    </message>
    <message>
        <source>Save the overlay as PDF…</source>
        <translation>Сохранить накладку в PDF…</translation>
    </message>
    <message>
        <source>Save the overlay as SVG…</source>
        <translation>Сохранить накладку в SVG…</translation>
    </message>
    <message>
        <source>Print the overlay…</source>
        <translation>Печать накладки…</translation>
    </message>
    <message>
        <source>Save lines as GeoJSON…</source>
        <translation>Сохранить линии в GeoJSON…</translation>
    </message>
    <message>
        <source>Save lines as KML…</source>
        <translation>Сохранить линии в KML…</translation>
    </message>
    <message>
        <source>Save lines as Shapefile…</source>
        <translation>Сохранить линии в Shapefile…</translation>
    </message>
    <message>
        <source>Clear the chart</source>
        <translation>Очистить карту</translation>
    </message>
    <message>
        <source>There is no completed run yet: press «Рассчет» to compute one.</source>
        <translation>Рассчитанной сетки ещё нет: нажмите «Рассчет».</translation>
    </message>
    <message numerus="yes">
        <source>Clear the chart of %n pair(s)? Its pairs are lost; the lists keep their points.</source>
        <translation>
            <numerusform>Очистить карту из %n пары? Её пары будут потеряны; списки сохранят свои точки.</numerusform>
            <numerusform>Очистить карту из %n пар? Её пары будут потеряны; списки сохранят свои точки.</numerusform>
            <numerusform>Очистить карту из %n пар? Её пары будут потеряны; списки сохранят свои точки.</numerusform>
        </translation>
    </message>
    <message>
        <source>The chart is empty: press «Рассчет» to compute a pair.</source>
        <translation>Карта пуста: нажмите «Рассчет», чтобы рассчитать пару.</translation>
    </message>
    <message>
        <source>Sheet %1 cannot be placed in the coordinate system «%2» of the field: %3</source>
        <translation>Лист %1 нельзя поместить в систему координат «%2» из поля: %3</translation>
    </message>
    <message>
        <source>Sheet %1 lies in zone %2, but the coordinate system «%3» of the field is the grid of zone %4: the sheet&apos;s edges would be given in the eastings of zone %4.</source>
        <translation>Лист %1 лежит в зоне %2, а система координат «%3» из поля — сетка зоны %4: рамки листа будут даны в ординатах зоны %4.</translation>
    </message>
    <message>
        <source>Sheet %1 lies outside the area of use of the coordinate system «%2» of the field.</source>
        <translation>Лист %1 лежит вне области применения системы координат «%2» из поля.</translation>
    </message>
    <message>
        <source>The default of zone %1</source>
        <translation>По умолчанию для зоны %1</translation>
    </message>
    <message>
        <source>Keep «%1»</source>
        <translation>Оставить «%1»</translation>
    </message>
    <message>
        <source>Save the points</source>
        <translation>Сохранить точки</translation>
    </message>
    <message>
        <source>Save the overlay</source>
        <translation>Сохранить накладку</translation>
    </message>
    <message>
        <source>Save the lines</source>
        <translation>Сохранить линии</translation>
    </message>
    <message numerus="yes">
        <source>The overlay will take %n sheet(s) of %1: the assembly sheet and the tiles. Print them all?</source>
        <translation>
            <numerusform>Накладка займёт %n лист %1: сборочный лист и листы накладки. Печатать все?</numerusform>
            <numerusform>Накладка займёт %n листа %1: сборочный лист и листы накладки. Печатать все?</numerusform>
            <numerusform>Накладка займёт %n листов %1: сборочный лист и листы накладки. Печатать все?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>hg::app::ChartView</name>
    <message>
        <source>every %1th line shown</source>
        <translation>показана каждая %1-я линия</translation>
    </message>
    <message>
        <source>screen 1:%1</source>
        <translation>экран 1:%1</translation>
    </message>
</context>
<context>
    <name>hg::app::GridPreview</name>
    <message>
        <source>%1 km</source>
        <translation>%1 км</translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 м</translation>
    </message>
    <message>
        <source>Copied: %1</source>
        <translation>Скопировано: %1</translation>
    </message>
    <message>
        <source>X %1 m, Y %2 m</source>
        <translation>X %1 м, Y %2 м</translation>
    </message>
    <message>
        <source>%1 cm from the south, %2 cm from the west edge</source>
        <translation>%1 см от южного, %2 см от западного края</translation>
    </message>
    <message>
        <source>%1° N, %2° E (WGS 84)</source>
        <translation>%1° с. ш., %2° в. д. (WGS 84)</translation>
    </message>
    <message>
        <source>%1: %2 lanes, true (lane %3)</source>
        <translation>%1: %2 полосы, истинный отсчёт (ширина полосы %3)</translation>
    </message>
    <message>
        <source>%1: %2 lanes (lane %3)</source>
        <translation>%1: %2 полосы (ширина полосы %3)</translation>
    </message>
    <message>
        <source>2drms %1</source>
        <translation>2drms %1</translation>
    </message>
    <message>
        <source>crossing at %1°</source>
        <translation>угол пересечения %1°</translation>
    </message>
    <message>
        <source>Click to copy the reading</source>
        <translation>Щёлкните, чтобы скопировать отсчёт</translation>
    </message>
    <message>
        <source>Computing the coverage…</source>
        <translation>Вычисляется покрытие…</translation>
    </message>
    <message>
        <source>Coverage</source>
        <translation>Покрытие</translation>
    </message>
    <message>
        <source>σ, lanes:</source>
        <translation>σ, полосы:</translation>
    </message>
    <message>
        <source>The error of a reading in lanes, the same for every pair</source>
        <translation>Ошибка отсчёта в полосах, одна для всех пар</translation>
    </message>
    <message>
        <source>The 2drms of a fix from the first two pairs, and where their lines cross at under 15°</source>
        <translation>Изолинии 2drms по первым двум парам и штриховка, где их линии пересекаются под углом менее 15°</translation>
    </message>
    <message>
        <source>The coverage needs a chart of two pairs or more: compute another slave for this sheet</source>
        <translation>Для покрытия нужна карта из двух пар и более: рассчитайте ещё одну ведомую для этого планшета</translation>
    </message>
    <message>
        <source>EPSG:NNNN, PROJ or WKT</source>
        <translation>EPSG:NNNN, PROJ или WKT</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Печать…</translation>
    </message>
    <message>
        <source>Print the overlay at true scale, in tiles</source>
        <translation>Печать накладки в натуральную величину, по листам</translation>
    </message>
    <message>
        <source>Coordinate system:</source>
        <translation>Система координат:</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Модель:</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Сетка</translation>
    </message>
    <message numerus="yes">
        <source>Chart of %n pair(s)</source>
        <translation>
            <numerusform>Карта из %n пары</numerusform>
            <numerusform>Карта из %n пар</numerusform>
            <numerusform>Карта из %n пар</numerusform>
        </translation>
    </message>
    <message>
        <source>Grid: lines %1 – %2</source>
        <translation>Сетка: линии %1 – %2</translation>
    </message>
    <message>
        <source>true lattice %v of %m</source>
        <translation>истинная сетка: %v из %m</translation>
    </message>
    <message>
        <source>Computing the true lattice…</source>
        <translation>Истинная сетка считается…</translation>
    </message>
    <message>
        <source>Largest difference between the plane and the true lattice: %1 mm on paper, %2 m on the ground (line %3)</source>
        <translation>Наибольшее расхождение плоской и истинной сетки: %1 мм на бумаге, %2 м на местности (линия %3)</translation>
    </message>
    <message>
        <source> (the default of the zone)</source>
        <translation> (по умолчанию для зоны)</translation>
    </message>
    <message>
        <source> (as typed in the field)</source>
        <translation> (введена в поле)</translation>
    </message>
    <message>
        <source>Area of use: %1</source>
        <translation>Область применения: %1</translation>
    </message>
    <message>
        <source>Transformation to WGS 84: %1</source>
        <translation>Переход к WGS 84: %1</translation>
    </message>
    <message>
        <source> (accuracy %1 m)</source>
        <translation> (точность %1 м)</translation>
    </message>
    <message>
        <source>Only a ballpark transformation: positions on the Earth may be off by 100 m and more.</source>
        <translation>Переход лишь приблизительный: положения на Земле могут отличаться на 100 м и более.</translation>
    </message>
    <message>
        <source>Another transformation, %1 of %2, places the sheet&apos;s centre %3 m away, more than the stated accuracy: the map&apos;s datum decides which is right.</source>
        <translation>Другое преобразование, %1 системы %2, помещает центр листа в %3 м отсюда, дальше заявленной точности: какое верно, решает датум карты.</translation>
    </message>
    <message>
        <source>The chart is empty: press «Рассчет» in the main window to compute a pair.</source>
        <translation>Карта пуста: нажмите «Рассчет» в главном окне, чтобы рассчитать пару.</translation>
    </message>
    <message>
        <source>Finding the sheet&apos;s place on the Earth…</source>
        <translation>Определяется место листа на Земле…</translation>
    </message>
</context>
<context>
    <name>hg::Failure</name>
    <message>
        <source>The printable area of this paper, %1 × %2 mm, is too small to print the overlay at 100 %: each page must show more than the %3 mm overlap inside a %4 mm band for its notes and marks; choose larger paper or smaller margins</source>
        <translation>Область печати этой бумаги, %1 × %2 мм, слишком мала для печати накладки в масштабе 100 %: каждая страница должна показать больше перекрытия в %3 мм внутри полосы в %4 мм для надписей и меток; выберите бумагу больше или поля меньше</translation>
    </message>
    <message>
        <source>The overlay has no area to print</source>
        <translation>У накладки нет площади для печати</translation>
    </message>
    <message>
        <source>The sheet has no area to print</source>
        <translation>У планшета нет площади для печати</translation>
    </message>
    <message>
        <source>The overlay would take %1 pages of this paper, more than %2: choose larger paper</source>
        <translation>Накладка заняла бы %1 страниц этой бумаги, больше %2: выберите бумагу больше</translation>
    </message>
    <message>
        <source>The printer reports no resolution</source>
        <translation>Принтер не сообщает своего разрешения</translation>
    </message>
    <message>
        <source>Cannot print the overlay: the printer cannot be started</source>
        <translation>Не удалось напечатать накладку: принтер не запускается</translation>
    </message>
    <message>
        <source>Cannot print the overlay: the printer refused a new page</source>
        <translation>Не удалось напечатать накладку: принтер не принял новую страницу</translation>
    </message>
    <message>
        <source>Cannot print the overlay: the printer failed</source>
        <translation>Не удалось напечатать накладку: сбой принтера</translation>
    </message>
    <message>
        <source>The field «Coordinate system» of the grid window holds «%1», which cannot serve as the sheet&apos;s coordinate system: correct it, or empty it for the default of the sheet&apos;s zone.</source>
        <translation>Поле «Система координат» окна сетки содержит «%1», что не может служить системой координат листа: исправьте его или очистите, чтобы взять систему зоны листа.</translation>
    </message>
    <message>
        <source>There is no completed run to print</source>
        <translation>Нет рассчитанной сетки для печати</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>hg::app::ChartMenu</name>
    <message>
        <source>   %1° N %2° E</source>
        <translation>   %1° с. ш. %2° в. д.</translation>
    </message>
    <message>
        <source>   2drms %1 m, angle %2°</source>
        <translation>   2drms %1 м, угол %2°</translation>
    </message>
    <message>
        <source>%1. readings %2 (%3)</source>
        <translation>%1. отсчёты %2 (%3)</translation>
    </message>
    <message>
        <source>%1: X %2 Y %3, %4 cm N %5 cm E</source>
        <translation>%1: X %2 Y %3, %4 см от юга, %5 см от запада</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a line number (a number such as 485.3)</source>
        <translation>«%1» — не номер линии (нужно число, например 485.3)</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(нет)</translation>
    </message>
    <message>
        <source>A chart keeps at most %1 fixes: remove some first.</source>
        <translation>Карта хранит не более %1 мест: сначала удалите лишние.</translation>
    </message>
    <message>
        <source>A fix needs a chart of two pairs or more: compute another pair for this sheet.</source>
        <translation>Для места нужна карта из двух пар или более: рассчитайте ещё одну пару для этого планшета.</translation>
    </message>
    <message>
        <source>A run is under way: open the chart when it has ended.</source>
        <translation>Идёт расчёт: откройте карту, когда он закончится.</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Open a chart</source>
        <translation>Открыть карту</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Открыть…</translation>
    </message>
    <message>
        <source>Position from readings…</source>
        <translation>Место по отсчётам…</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Место</translation>
    </message>
    <message>
        <source>Recent charts</source>
        <translation>Недавние карты</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Save as…</source>
        <translation>Сохранить как…</translation>
    </message>
    <message>
        <source>Save the chart</source>
        <translation>Сохранить карту</translation>
    </message>
    <message>
        <source>Save the fixes as CSV…</source>
        <translation>Сохранить места в CSV…</translation>
    </message>
    <message>
        <source>Save the fixes as GeoJSON…</source>
        <translation>Сохранить места в GeoJSON…</translation>
    </message>
    <message>
        <source>Save the fixes</source>
        <translation>Сохранить места</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>The chart %1 cannot be opened: %2</source>
        <translation>Не удалось открыть карту %1: %2</translation>
    </message>
    <message>
        <source>The chart %1 cannot be opened: %2.</source>
        <translation>Не удалось открыть карту %1: %2.</translation>
    </message>
    <message>
        <source>The chart cannot be opened: %1</source>
        <translation>Не удалось открыть карту: %1</translation>
    </message>
    <message>
        <source>The chart has unsaved changes. Save it?</source>
        <translation>В карте есть несохранённые изменения. Сохранить её?</translation>
    </message>
    <message>
        <source>The chart is not saved: %1</source>
        <translation>Карта не сохранена: %1</translation>
    </message>
    <message>
        <source>The file lists several sheets:</source>
        <translation>В файле несколько планшетов:</translation>
    </message>
    <message>
        <source>The fixes are not saved: %1</source>
        <translation>Места не сохранены: %1</translation>
    </message>
    <message>
        <source>The fixes need the sheet&apos;s place on the Earth: %1</source>
        <translation>Для мест нужна привязка планшета к Земле: %1</translation>
    </message>
    <message>
        <source>The pairs of this chart have different masters (%1 has its own): a chart file holds one master.</source>
        <translation>У пар этой карты разные ведущие станции (у %1 своя): файл карты хранит одну ведущую.</translation>
    </message>
    <message>
        <source>The true lattice cannot be had: %1</source>
        <translation>Истинную сетку получить нельзя: %1</translation>
    </message>
    <message>
        <source>There is no chart to save: press «Рассчет» to compute a pair.</source>
        <translation>Нет карты для сохранения: нажмите «Рассчет», чтобы рассчитать пару.</translation>
    </message>
    <message>
        <source>There is no chart: press «Рассчет» to compute a pair.</source>
        <translation>Карты нет: нажмите «Рассчет», чтобы рассчитать пару.</translation>
    </message>
    <message>
        <source>field %1 is missing</source>
        <translation>нет поля %1</translation>
    </message>
    <message>
        <source>field %1 lists %2 fixes; a chart keeps at most %3</source>
        <translation>в поле %1 %2 мест, а карта хранит не более %3</translation>
    </message>
    <message>
        <source>field %1 lists %2 slaves; a chart holds at most %3</source>
        <translation>в поле %1 %2 ведомых, а карта вмещает не более %3</translation>
    </message>
    <message>
        <source>field %1 must be a list of fixes</source>
        <translation>поле %1 должно быть списком мест</translation>
    </message>
    <message>
        <source>field %1 must be a text as typed in the window, in quotes</source>
        <translation>поле %1 должно быть текстом в кавычках, как его вводят в окне</translation>
    </message>
    <message>
        <source>field %1 must be an object</source>
        <translation>поле %1 должно быть объектом</translation>
    </message>
    <message>
        <source>field %1 must list a reading for each of two pairs or more of the chart</source>
        <translation>в поле %1 должно быть по отсчёту для двух пар карты или более</translation>
    </message>
    <message>
        <source>field %1 must list at least one slave</source>
        <translation>в поле %1 должна быть хотя бы одна ведомая станция</translation>
    </message>
    <message>
        <source>field %1: &apos;%2&apos; is not &quot;plane&quot; or &quot;ellipsoid&quot;</source>
        <translation>поле %1: «%2» — не &quot;plane&quot; и не &quot;ellipsoid&quot;</translation>
    </message>
    <message>
        <source>field %1: &apos;%2&apos; is not a colour like &quot;#d01c1c&quot;</source>
        <translation>поле %1: «%2» — не цвет вида &quot;#d01c1c&quot;</translation>
    </message>
    <message>
        <source>field %1: &apos;%2&apos; is not a line number (a number such as 485.3)</source>
        <translation>поле %1: «%2» — не номер линии (нужно число, например 485.3)</translation>
    </message>
    <message>
        <source>field %1: &apos;%2&apos; is not a valid floating point value</source>
        <translation>поле %1: «%2» — не число</translation>
    </message>
    <message>
        <source>field %1: no standard sheet has this name (%2)</source>
        <translation>поле %1: нет листа с такой номенклатурой (%2)</translation>
    </message>
    <message>
        <source>field %1: the name cannot be kept in a table: %2</source>
        <translation>поле %1: такое имя нельзя записать в таблицу: %2</translation>
    </message>
    <message>
        <source>field crs: %1</source>
        <translation>поле crs: %1</translation>
    </message>
    <message>
        <source>it cannot be read: %1</source>
        <translation>файл не читается: %1</translation>
    </message>
    <message>
        <source>it is a folder, not a chart file</source>
        <translation>это папка, а не файл карты</translation>
    </message>
    <message>
        <source>it is not JSON: %1</source>
        <translation>это не JSON: %1</translation>
    </message>
    <message>
        <source>it lists no chart</source>
        <translation>в нём нет ни одной карты</translation>
    </message>
    <message>
        <source>sheet %1</source>
        <translation>планшет %1</translation>
    </message>
    <message numerus="yes">
        <source>Give a reading for each of two pairs or more of the chart (it has %n pair(s)).</source>
        <translation>
            <numerusform>Дайте отсчёт для двух пар карты или более (в ней %n пара).</numerusform>
            <numerusform>Дайте отсчёт для двух пар карты или более (в ней %n пары).</numerusform>
            <numerusform>Дайте отсчёт для двух пар карты или более (в ней %n пар).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>hg::app::FixDialog</name>
    <message>
        <source>No fix</source>
        <translation>Места нет</translation>
    </message>
    <message>
        <source>Plane readings, on the plane lattice: a line number per pair, a fraction of a lane allowed.</source>
        <translation>Плоские отсчёты, по плоской сетке: номер линии для каждой пары, можно с долей полосы.</translation>
    </message>
    <message>
        <source>Position from readings</source>
        <translation>Место по отсчётам</translation>
    </message>
    <message>
        <source>True readings, on the true lattice (ellipsoid): a line number per pair, a fraction of a lane allowed.</source>
        <translation>Истинные отсчёты, по истинной сетке (эллипсоид): номер линии для каждой пары, можно с долей полосы.</translation>
    </message>
    <message>
        <source>needed</source>
        <translation>обязательно</translation>
    </message>
    <message>
        <source>optional</source>
        <translation>необязательно</translation>
    </message>
</context>
<context>
    <name>hg::Failure</name>
    <message>
        <source>the name is not UTF-8 text</source>
        <translation>название не является текстом UTF-8</translation>
    </message>
    <message>
        <source>no sheet is named</source>
        <translation>лист не назван</translation>
    </message>
    <message>
        <source>only sheets of the northern hemisphere are named: &apos;%1&apos; lies south of the equator</source>
        <translation>номенклатура даётся только листам северного полушария: «%1» лежит южнее экватора</translation>
    </message>
    <message>
        <source>a sheet&apos;s name is its row letter and column joined by &apos;-&apos;, as M-34: &apos;%1&apos;</source>
        <translation>номенклатура листа — буква ряда и номер колонны через «-», например M-34: «%1»</translation>
    </message>
    <message>
        <source>a sheet&apos;s name has at most six parts, as M-34-37-А-а-1: &apos;%1&apos;</source>
        <translation>в номенклатуре листа не больше шести частей, например M-34-37-А-а-1: «%1»</translation>
    </message>
    <message>
        <source>part %1 of the name is empty: &apos;%2&apos;</source>
        <translation>часть %1 номенклатуры пуста: «%2»</translation>
    </message>
    <message>
        <source>only the last part of a name joins sheets: &apos;%1&apos;</source>
        <translation>сдвоенные листы перечисляются только в последней части номенклатуры: «%1»</translation>
    </message>
    <message>
        <source>a sheet is missing from the list &apos;%1&apos;</source>
        <translation>в перечне «%1» пропущен лист</translation>
    </message>
    <message>
        <source>a 1:1 000 000 sheet&apos;s row is a letter A to V, 4° each from the equator: &apos;%1&apos;</source>
        <translation>ряд листа 1:1 000 000 — буква от A до V, по 4° от экватора: «%1»</translation>
    </message>
    <message>
        <source>the third part is neither a 1:500 000 letter (А, Б, В, Г), a 1:200 000 numeral (I to XXXVI) nor a 1:100 000 number (1 to 144): &apos;%1&apos;</source>
        <translation>третья часть — не буква листа 1:500 000 (А, Б, В, Г), не римская цифра листа 1:200 000 (I–XXXVI) и не номер листа 1:100 000 (1–144): «%1»</translation>
    </message>
    <message>
        <source>a 1:1 000 000 sheet&apos;s column is numbered 1 to 60, 6° each from 180°: &apos;%1&apos;</source>
        <translation>колонны листов 1:1 000 000 нумеруются от 1 до 60, по 6° от меридиана 180°: «%1»</translation>
    </message>
    <message>
        <source>a 1:500 000 sheet is lettered А, Б, В or Г: &apos;%1&apos;</source>
        <translation>листы 1:500 000 обозначаются буквами А, Б, В, Г: «%1»</translation>
    </message>
    <message>
        <source>a 1:200 000 sheet is numbered I to XXXVI: &apos;%1&apos;</source>
        <translation>листы 1:200 000 нумеруются от I до XXXVI: «%1»</translation>
    </message>
    <message>
        <source>a 1:100 000 sheet is numbered 1 to 144: &apos;%1&apos;</source>
        <translation>листы 1:100 000 нумеруются от 1 до 144: «%1»</translation>
    </message>
    <message>
        <source>a 1:50 000 sheet is lettered А, Б, В or Г: &apos;%1&apos;</source>
        <translation>листы 1:50 000 обозначаются буквами А, Б, В, Г: «%1»</translation>
    </message>
    <message>
        <source>a 1:25 000 sheet is lettered а, б, в or г: &apos;%1&apos;</source>
        <translation>листы 1:25 000 обозначаются буквами а, б, в, г: «%1»</translation>
    </message>
    <message>
        <source>a 1:10 000 sheet is numbered 1 to 4: &apos;%1&apos;</source>
        <translation>листы 1:10 000 нумеруются от 1 до 4: «%1»</translation>
    </message>
    <message>
        <source>%1 a %2 sheet stands alone, as %3: &apos;%4&apos;</source>
        <translation>%1 лист %2 не сдваивается, верно %3: «%4»</translation>
    </message>
    <message>
        <source>%1 a %2 sheet joins %3 along the parallel, as %4: &apos;%5&apos;</source>
        <translation>%1 листы %2 объединяются по %3 вдоль параллели, верно %4: «%5»</translation>
    </message>
    <message>
        <source>%1 four %2 sheets join along the parallel across two sheets of the scale above, and such a sheet has no name here: enter the sheet by its edges: &apos;%3&apos;</source>
        <translation>%1 четыре листа %2 объединяются вдоль параллели через границу двух листов более мелкого масштаба, и у такого листа здесь нет номенклатуры: задайте лист его краями: «%3»</translation>
    </message>
    <message>
        <source>below 60°</source>
        <translation>южнее 60°</translation>
    </message>
    <message>
        <source>between 60° and 76°</source>
        <translation>между 60° и 76°</translation>
    </message>
    <message>
        <source>between 76° and 88°</source>
        <translation>между 76° и 88°</translation>
    </message>
    <message>
        <source>two</source>
        <translation>два</translation>
    </message>
    <message>
        <source>three</source>
        <translation>три</translation>
    </message>
    <message>
        <source>four</source>
        <translation>четыре</translation>
    </message>
    <message>
        <source>%1: %2: %3</source>
        <translation>%1: поле %2: %3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>стандартный ввод</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>отсутствует</translation>
    </message>
    <message>
        <source>must be a text as typed in the window, in quotes</source>
        <translation>должно быть текстом, как он набран в окне, в кавычках</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>«%1» — не число</translation>
    </message>
    <message>
        <source>must be a list of fixes</source>
        <translation>должно быть списком мест</translation>
    </message>
    <message>
        <source>lists %1 fixes; a chart keeps at most %2</source>
        <translation>перечислено мест: %1; карта хранит не больше %2</translation>
    </message>
    <message>
        <source>must be an object</source>
        <translation>должно быть объектом</translation>
    </message>
    <message>
        <source>must list a reading for each of two pairs or more of the chart</source>
        <translation>должно содержать отсчёт для каждой из двух или более пар карты</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a line number (a number such as 485.3)</source>
        <translation>«%1» — не номер линии (нужно число, например 485.3)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not &quot;plane&quot; or &quot;ellipsoid&quot;</source>
        <translation>«%1» — не &quot;plane&quot; и не &quot;ellipsoid&quot;</translation>
    </message>
    <message>
        <source>must list at least one slave</source>
        <translation>должно перечислять хотя бы одну ведомую станцию</translation>
    </message>
    <message>
        <source>lists %1 slaves; a chart holds at most %2</source>
        <translation>перечислено ведомых станций: %1; карта вмещает не больше %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a colour like &quot;#d01c1c&quot;</source>
        <translation>«%1» — не цвет вида &quot;#d01c1c&quot;</translation>
    </message>
    <message>
        <source>slaves %1 and %2 are both named &apos;%3&apos;: their lines could not be told apart</source>
        <translation>ведомые %1 и %2 названы одинаково, «%3»: их линии нельзя было бы различить</translation>
    </message>
    <message>
        <source>slaves %1 and %2 have names that agree in their first 254 bytes, all that a Shapefile keeps</source>
        <translation>названия ведомых %1 и %2 совпадают в первых 254 байтах — всё, что хранит Shapefile</translation>
    </message>
    <message>
        <source>is a folder, not a chart file</source>
        <translation>это папка, а не файл карты</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>не читается: %1</translation>
    </message>
    <message>
        <source>not JSON: %1</source>
        <translation>не JSON: %1</translation>
    </message>
    <message>
        <source>lists no chart</source>
        <translation>не содержит ни одной карты</translation>
    </message>
    <message>
        <source>must not hold a tab or a line break: a tab-separated table cannot hold it</source>
        <translation>не должно содержать табуляцию или перевод строки: таблица с разделителями-табуляциями не может их хранить</translation>
    </message>
    <message>
        <source>must not hold a control character</source>
        <translation>не должно содержать управляющий символ</translation>
    </message>
    <message>
        <source>must not hold a control character (U+%1)</source>
        <translation>не должно содержать управляющий символ (U+%1)</translation>
    </message>
    <message>
        <source>Usage: hypergrid-calc: %1</source>
        <translation>Использование: hypergrid-calc: %1</translation>
    </message>
    <message>
        <source>Usage: hypergrid-calc %1: %2</source>
        <translation>Использование: hypergrid-calc %1: %2</translation>
    </message>
    <message>
        <source>hypergrid-calc: %1</source>
        <translation>Ошибка hypergrid-calc: %1</translation>
    </message>
    <message>
        <source>Sheet %1: %2</source>
        <translation>Лист %1: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a number of metres (a number such as 50)</source>
        <translation>«%1» — не число метров (нужно число, например 50)</translation>
    </message>
    <message>
        <source>%1 readings for a chart of %2: one line number per pair</source>
        <translation>%1 отсчётов для карты из %2: по одному номеру линии на пару</translation>
    </message>
    <message>
        <source>%1 readings for sheet %2, a chart of %3: one line number per pair</source>
        <translation>%1 отсчётов для листа %2, карты из %3: по одному номеру линии на пару</translation>
    </message>
    <message>
        <source>%1 pair</source>
        <translation>пар: %1</translation>
    </message>
    <message>
        <source>%1 pairs</source>
        <translation>пар: %1</translation>
    </message>
    <message>
        <source>--output %1: the table of a list of charts is one file: name it without {name} or {n}</source>
        <translation>--output %1: таблица списка карт — один файл: назовите его без {name} и {n}</translation>
    </message>
    <message>
        <source>with a list of charts, name each file with {name} or {n}: %1</source>
        <translation>для списка карт назовите каждый файл с {name} или {n}: %1</translation>
    </message>
    <message>
        <source>%1 takes a chart of one sheet, not a list of charts</source>
        <translation>%1 принимает карту одного листа, а не список карт</translation>
    </message>
    <message>
        <source>one at a time</source>
        <translation>по одному за раз</translation>
    </message>
    <message>
        <source>the readings are those of a chart&apos;s pairs: give --chart FILE</source>
        <translation>отсчёты относятся к парам карты: укажите --chart FILE</translation>
    </message>
    <message>
        <source>the readings come from the file, not from --fix</source>
        <translation>отсчёты берутся из файла, а не из --fix</translation>
    </message>
    <message>
        <source>goes with --fixes FILE</source>
        <translation>используется вместе с --fixes FILE</translation>
    </message>
    <message>
        <source>tells the points of --readings FILE</source>
        <translation>описывает точки --readings FILE</translation>
    </message>
    <message>
        <source>the stations with the fixes of --fixes FILE or the points of --readings FILE</source>
        <translation>станции с местоопределениями --fixes FILE или точками --readings FILE</translation>
    </message>
    <message>
        <source>only one of --chart, --fixes and --readings can read the standard input</source>
        <translation>только один из --chart, --fixes и --readings может читать стандартный ввод</translation>
    </message>
    <message>
        <source>a Shapefile is a set of files: name the .shp file</source>
        <translation>Shapefile — набор файлов: назовите файл .shp</translation>
    </message>
    <message>
        <source>only one file can go to the standard output</source>
        <translation>в стандартный вывод может идти только один файл</translation>
    </message>
    <message>
        <source>the table goes to the standard output: name a file for it with --output FILE</source>
        <translation>таблица идёт в стандартный вывод: назовите для неё файл через --output FILE</translation>
    </message>
    <message>
        <source>{name} and {n} stand for a chart&apos;s sheet: give --chart FILE or name the file without them</source>
        <translation>{name} и {n} обозначают лист карты: укажите --chart FILE или назовите файл без них</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>The coverage needs a chart of two pairs or more</source>
        <translation>Для покрытия нужна карта из двух пар или больше</translation>
    </message>
    <message>
        <source>The GeoPackage needs the sheet&apos;s CRS</source>
        <translation>Для GeoPackage нужна система координат листа</translation>
    </message>
    <message>
        <source>the name &apos;%1&apos; cannot stand for {name} in a file name: %2</source>
        <translation>название «%1» не может заменить {name} в имени файла: %2</translation>
    </message>
    <message>
        <source>it is longer than a file name may be (255 bytes)</source>
        <translation>оно длиннее допустимого имени файла (255 байт)</translation>
    </message>
    <message>
        <source>it names a folder</source>
        <translation>оно обозначает папку</translation>
    </message>
    <message>
        <source>it holds a folder separator</source>
        <translation>оно содержит разделитель папок</translation>
    </message>
    <message>
        <source>it holds a drive separator</source>
        <translation>оно содержит разделитель диска</translation>
    </message>
    <message>
        <source>it holds a control character or an invalid character</source>
        <translation>оно содержит управляющий или недопустимый символ</translation>
    </message>
    <message>
        <source>%1 and %2 would both write %3</source>
        <translation>%1 и %2 записали бы один и тот же файл %3</translation>
    </message>
    <message>
        <source>sheets %1 and %2 would both write %3</source>
        <translation>листы %1 и %2 записали бы один и тот же файл %3</translation>
    </message>
    <message>
        <source>%1 (the same file as %2)</source>
        <translation>%1 (тот же файл, что %2)</translation>
    </message>
    <message>
        <source>sheet %1&apos;s %2</source>
        <translation>%2 листа %1</translation>
    </message>
    <message>
        <source>the table on the standard output</source>
        <translation>таблица в стандартном выводе</translation>
    </message>
    <message>
        <source>%1 - (the standard output)</source>
        <translation>%1 - (стандартный вывод)</translation>
    </message>
    <message>
        <source>%1 would write over %2, the file %3 reads</source>
        <translation>%1 записал бы поверх %2, файла, который читает %3</translation>
    </message>
    <message>
        <source>%1 would write over %2, the file %3 reads through the standard input</source>
        <translation>%1 записал бы поверх %2, файла, который %3 читает через стандартный ввод</translation>
    </message>
    <message>
        <source>%1 would write over the file %2 reads through the standard input</source>
        <translation>%1 записал бы поверх файла, который %2 читает через стандартный ввод</translation>
    </message>
    <message>
        <source>sheet %1 lies in zone %2, but the CRS %3 is the grid of zone %4: its edges are given in zone %4&apos;s eastings; without %5 the sheet is placed in zone %2&apos;s grid</source>
        <translation>лист %1 лежит в зоне %2, но система координат %3 — сетка зоны %4: края листа даны в ординатах зоны %4; без %5 лист размещается в сетке зоны %2</translation>
    </message>
    <message>
        <source>--crs</source>
        <translation>параметра --crs</translation>
    </message>
    <message>
        <source>the chart&apos;s &quot;crs&quot;</source>
        <translation>поля «crs» карты</translation>
    </message>
    <message>
        <source>PROJ could not start: it could not create a context.</source>
        <translation>PROJ не запустился: не удалось создать контекст.</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1: %2.</translation>
    </message>
    <message>
        <source>PROJ cannot read the coordinate reference system &quot;%1&quot;</source>
        <translation>PROJ не может прочитать систему координат &quot;%1&quot;</translation>
    </message>
    <message>
        <source>PROJ could not copy the coordinate reference system &quot;%1&quot;</source>
        <translation>PROJ не смог скопировать систему координат &quot;%1&quot;</translation>
    </message>
    <message>
        <source>PROJ cannot tell the base system of &quot;%1&quot;</source>
        <translation>PROJ не может определить базовую систему &quot;%1&quot;</translation>
    </message>
    <message>
        <source>PROJ cannot put %1 into easting, northing and longitude, latitude order</source>
        <translation>PROJ не может привести %1 к порядку осей «восток, север» и «долгота, широта»</translation>
    </message>
    <message>
        <source>PROJ could not copy %1</source>
        <translation>PROJ не смог скопировать %1</translation>
    </message>
    <message>
        <source>PROJ cannot tell the geodetic system of %1</source>
        <translation>PROJ не может определить геодезическую систему %1</translation>
    </message>
    <message>
        <source>PROJ cannot tell the axes of %1</source>
        <translation>PROJ не может определить оси %1</translation>
    </message>
    <message>
        <source>PROJ cannot tell the ellipsoid of %1</source>
        <translation>PROJ не может определить эллипсоид %1</translation>
    </message>
    <message>
        <source>PROJ cannot find WGS 84 (EPSG:4326) in its database</source>
        <translation>PROJ не находит WGS 84 (EPSG:4326) в своей базе</translation>
    </message>
    <message>
        <source>PROJ cannot bind %1 to its transformation to WGS 84</source>
        <translation>PROJ не может связать %1 с её преобразованием в WGS 84</translation>
    </message>
    <message>
        <source>No coordinate reference system is given: the definition is empty.</source>
        <translation>Система координат не задана: определение пусто.</translation>
    </message>
    <message>
        <source>The coordinate reference system &quot;%1&quot; is %2 bytes long: a definition may hold at most %3 bytes (64 KiB).</source>
        <translation>Определение системы координат &quot;%1&quot; длиной %2 байт: допускается не больше %3 байт (64 КиБ).</translation>
    </message>
    <message>
        <source>The coordinate reference system &quot;%1&quot; is a compound system without a horizontal part: the sheet needs a projected system.</source>
        <translation>Система координат &quot;%1&quot; — составная система без плановой части: для листа нужна проекционная система.</translation>
    </message>
    <message>
        <source>The coordinate reference system &quot;%1&quot; (%2) is a compound system whose horizontal part, %3, is %4: the sheet needs a projected system.</source>
        <translation>Система координат &quot;%1&quot; (%2) — составная система, плановая часть которой, %3, — %4: для листа нужна проекционная система.</translation>
    </message>
    <message>
        <source>The definition &quot;%1&quot; (%2) is %3, not a coordinate reference system.</source>
        <translation>Определение &quot;%1&quot; (%2) — %3, а не система координат.</translation>
    </message>
    <message>
        <source>The coordinate reference system &quot;%1&quot; (%2) is %3, not a projected one: the sheet&apos;s grid needs a projected system.</source>
        <translation>Система координат &quot;%1&quot; (%2) — %3, а не проекционная: сетке листа нужна проекционная система.</translation>
    </message>
    <message>
        <source>a geodetic coordinate reference system</source>
        <translation>геодезическая система координат</translation>
    </message>
    <message>
        <source>a geocentric coordinate reference system</source>
        <translation>геоцентрическая система координат</translation>
    </message>
    <message>
        <source>a geographic coordinate reference system</source>
        <translation>географическая система координат</translation>
    </message>
    <message>
        <source>a geographic 3D coordinate reference system</source>
        <translation>трёхмерная географическая система координат</translation>
    </message>
    <message>
        <source>a vertical coordinate reference system</source>
        <translation>система высот</translation>
    </message>
    <message>
        <source>a temporal coordinate reference system</source>
        <translation>временная система координат</translation>
    </message>
    <message>
        <source>an engineering coordinate reference system</source>
        <translation>местная (инженерная) система координат</translation>
    </message>
    <message>
        <source>a compound coordinate reference system</source>
        <translation>составная система координат</translation>
    </message>
    <message>
        <source>a coordinate reference system bound to a transformation</source>
        <translation>система координат, связанная с преобразованием</translation>
    </message>
    <message>
        <source>a coordinate reference system of an unsupported kind</source>
        <translation>система координат неподдерживаемого вида</translation>
    </message>
    <message>
        <source>an ellipsoid</source>
        <translation>эллипсоид</translation>
    </message>
    <message>
        <source>a prime meridian</source>
        <translation>начальный меридиан</translation>
    </message>
    <message>
        <source>a coordinate operation</source>
        <translation>координатная операция</translation>
    </message>
    <message>
        <source>a datum or another object</source>
        <translation>датум или иной объект</translation>
    </message>
    <message>
        <source>PROJ cannot search for %1: %2.</source>
        <translation>PROJ не может искать %1: %2.</translation>
    </message>
    <message>
        <source>PROJ found no %1: %2.</source>
        <translation>PROJ не нашёл %1: %2.</translation>
    </message>
    <message>
        <source>PROJ knows no %1.</source>
        <translation>PROJ не знает %1.</translation>
    </message>
    <message>
        <source>PROJ knows %1 candidates for %2, but none can be used without data that is not installed.</source>
        <translation>PROJ знает вариантов %2: %1, но ни один нельзя применить без неустановленных данных.</translation>
    </message>
    <message>
        <source>PROJ knows %1 candidates for %2, but none can be used without data that is not installed: %3 is not a regular file in PROJ&apos;s own folders.</source>
        <translation>PROJ знает вариантов %2: %1, но ни один нельзя применить без неустановленных данных: %3 — не обычный файл в папках PROJ.</translation>
    </message>
    <message>
        <source>conversion from %1 to %2</source>
        <translation>пересчёт из %1 в %2</translation>
    </message>
    <message>
        <source>transformation from %1 to WGS 84</source>
        <translation>преобразование из %1 в WGS 84</translation>
    </message>
    <message>
        <source>The grid point X %1, Y %2</source>
        <translation>Точка сетки X %1, Y %2</translation>
    </message>
    <message>
        <source>The point at longitude %1°, latitude %2°</source>
        <translation>Точка с долготой %1°, широтой %2°</translation>
    </message>
    <message>
        <source>%1 is not a finite number and cannot be converted.</source>
        <translation>%1 — не конечное число, её нельзя пересчитать.</translation>
    </message>
    <message>
        <source>%1 is not a place on the ellipsoid: the latitude must be within ±90° and the longitude within ±360°.</source>
        <translation>%1 — не место на эллипсоиде: широта должна быть в пределах ±90°, долгота — в пределах ±360°.</translation>
    </message>
    <message>
        <source>%1 cannot be converted to %2: %3.</source>
        <translation>%1 не пересчитывается в %2: %3.</translation>
    </message>
    <message>
        <source>%1 lies outside the domain of the projection: it gives a latitude beyond 90°.</source>
        <translation>%1 лежит вне области проекции: получается широта больше 90°.</translation>
    </message>
    <message>
        <source>%1 lies outside the domain of the projection: converted to %2 it does not convert back to itself.</source>
        <translation>%1 лежит вне области проекции: пересчитанная в %2, она не возвращается в себя.</translation>
    </message>
    <message>
        <source>longitude and latitude</source>
        <translation>долготу и широту</translation>
    </message>
    <message>
        <source>the grid</source>
        <translation>сетку</translation>
    </message>
    <message>
        <source>WGS 84 longitude and latitude</source>
        <translation>долготу и широту WGS 84</translation>
    </message>
    <message>
        <source>the grid of %1</source>
        <translation>сетку %1</translation>
    </message>
    <message>
        <source>latitude and longitude on the grid&apos;s own ellipsoid</source>
        <translation>широту и долготу на собственном эллипсоиде сетки</translation>
    </message>
    <message>
        <source>The sheet (north %1, south %2, west %3, east %4) does not lie within the projection of %5: %6</source>
        <translation>Планшет (север %1, юг %2, запад %3, восток %4) не лежит в области проекции %5: %6</translation>
    </message>
    <message>
        <source>PROJ cannot tell the unit of the axes of %1.</source>
        <translation>PROJ не может определить единицу осей %1.</translation>
    </message>
    <message>
        <source>The coordinate reference system &quot;%1&quot; (%2) measures its axes in %3: the sheet&apos;s X and Y are metres, so its system must be in metres too.</source>
        <translation>Система координат &quot;%1&quot; (%2) измеряет оси не в метрах (%3): X и Y планшета — метры, поэтому и система должна быть в метрах.</translation>
    </message>
    <message>
        <source>an unknown unit</source>
        <translation>неизвестная единица</translation>
    </message>
    <message>
        <source>PROJ cannot tell the size of the ellipsoid of %1: %2.</source>
        <translation>PROJ не может определить размеры эллипсоида %1: %2.</translation>
    </message>
    <message>
        <source>PROJ could not prepare a listing of its systems.</source>
        <translation>PROJ не смог подготовить перечень своих систем.</translation>
    </message>
    <message>
        <source>PROJ cannot list the EPSG coordinate reference systems: %1.</source>
        <translation>PROJ не может перечислить системы координат EPSG: %1.</translation>
    </message>
    <message>
        <source>PROJ cannot write %1 as WKT2: %2.</source>
        <translation>PROJ не может записать %1 в виде WKT2: %2.</translation>
    </message>
    <message>
        <source>PROJ cannot write %1 as %2 for the Shapefile&apos;s .prj: %3.</source>
        <translation>PROJ не может записать %1 в виде %2 для .prj шейп-файла: %3.</translation>
    </message>
    <message>
        <source>A Shapefile&apos;s .prj cannot carry the transformation from %1 to WGS 84 (%2): it holds only a Helmert transformation, and a GIS would place the lines elsewhere; write GeoJSON or KML, or name a CRS bound to its transformation (+towgs84).</source>
        <translation>Файл .prj шейп-файла не может передать преобразование из %1 в WGS 84 (%2): он хранит только преобразование Гельмерта, и ГИС поместила бы линии в другое место; сохраните GeoJSON или KML либо укажите систему, связанную со своим преобразованием (+towgs84).</translation>
    </message>
    <message>
        <source>PROJ knows no coordinate reference of Gauss-Kruger zone %1: name the sheet&apos;s CRS</source>
        <translation>PROJ не знает системы координат зоны Гаусса–Крюгера %1: укажите систему координат планшета</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 (%2 to %3, %4 to %5)</source>
        <translation>%1 (от %2 до %3, от %4 до %5)</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>неизвестна</translation>
    </message>
    <message>
        <source>station ВМ (A)</source>
        <translation>станции ВМ (A)</translation>
    </message>
    <message>
        <source>station ВЩ (B)</source>
        <translation>станции ВЩ (B)</translation>
    </message>
    <message>
        <source>the sheet&apos;s north edge</source>
        <translation>северного края планшета</translation>
    </message>
    <message>
        <source>the sheet&apos;s south edge</source>
        <translation>южного края планшета</translation>
    </message>
    <message>
        <source>the sheet&apos;s west edge (Y %1) lies in zone %2 but its east edge (Y %3) in zone %4; %5 is the grid of zone %6</source>
        <translation>западный край планшета (Y %1) лежит в зоне %2, а восточный (Y %3) — в зоне %4; %5 — сетка зоны %6</translation>
    </message>
    <message>
        <source>the sheet&apos;s east edge (Y %1) lies %2 km east of zone %3&apos;s central meridian, beyond the zone: its easting is %4 extended, whose leading digits read %5 there; in zone %5&apos;s grid the same digits are another place</source>
        <translation>восточный край планшета (Y %1) лежит в %2 км к востоку от осевого меридиана зоны %3, за пределами зоны: его ордината — продолжение сетки %4, старшие цифры которой там читаются как %5; в сетке зоны %5 те же цифры — другое место</translation>
    </message>
    <message>
        <source>the sheet&apos;s west edge (Y %1) lies %2 km west of zone %3&apos;s central meridian, beyond the zone: its easting is %4 extended, whose leading digits read %5 there; in zone %5&apos;s grid the same digits are another place</source>
        <translation>западный край планшета (Y %1) лежит в %2 км к западу от осевого меридиана зоны %3, за пределами зоны: его ордината — продолжение сетки %4, старшие цифры которой там читаются как %5; в сетке зоны %5 те же цифры — другое место</translation>
    </message>
    <message>
        <source>the easting of %1, Y %2, carries zone %3; the sheet&apos;s grid, %4, is that of zone %5</source>
        <translation>ордината %1, Y %2, относится к зоне %3; сетка планшета, %4, — сетка зоны %5</translation>
    </message>
    <message>
        <source>the sheet&apos;s centre (X %1, Y %2) lies outside the area of use of %3, %4: check that this is the CRS of the map in hand</source>
        <translation>центр планшета (X %1, Y %2) лежит вне области применения %3, %4: проверьте, что это система координат имеющейся карты</translation>
    </message>
    <message>
        <source>the WGS 84 positions of %1 come from &quot;%2&quot;, a ballpark or a transformation of unknown accuracy: they may be off by up to some hundred metres</source>
        <translation>положения WGS 84 в системе %1 получены через «%2» — приближённое преобразование или преобразование неизвестной точности: они могут отличаться на сотни метров</translation>
    </message>
    <message>
        <source>the WGS 84 positions of %1 come from &quot;%2&quot;, made for an area that does not hold the whole sheet</source>
        <translation>положения WGS 84 в системе %1 получены через «%2», созданное для области, которая не покрывает весь планшет</translation>
    </message>
    <message>
        <source>The northing of %1, X %2, lies beyond the North Pole (X %3) in %4: enter a northing the grid can hold</source>
        <translation>Абсцисса %1, X %2, лежит за Северным полюсом (X %3) в системе %4: введите абсциссу, которую сетка может вместить</translation>
    </message>
    <message>
        <source>The northing of %1, X %2, lies beyond the South Pole (X %3) in %4: enter a northing the grid can hold</source>
        <translation>Абсцисса %1, X %2, лежит за Южным полюсом (X %3) в системе %4: введите абсциссу, которую сетка может вместить</translation>
    </message>
    <message>
        <source>The sheet&apos;s easting carries no Gauss-Kruger zone with a known coordinate reference: name the sheet&apos;s CRS in %1</source>
        <translation>Ордината планшета не указывает зону Гаусса–Крюгера с известной системой координат: укажите систему координат планшета в %1</translation>
    </message>
</context>
<context>
    <name>hg::Failure</name>
    <message>
        <source>the default CRS %1 takes "%2" (stated accuracy %3 m) to WGS 84, but "%4" of %5 (%6), made for an area that also holds the sheet, places the sheet's centre %7 m away%8: the map's datum decides which is right; name its CRS in %9</source>
        <translation>система координат по умолчанию %1 переходит к WGS 84 по «%2» (заявленная точность %3 м), но «%4» системы %5 (%6), созданное для области, которая тоже содержит планшет, ставит центр планшета в %7 м от этого места%8: какое из них верно, решает датум карты; укажите её систему координат в %9</translation>
    </message>
    <message>
        <source> (and 1 more transformation farther than %1 m)</source>
        <translation> (и ещё 1 преобразование дальше %1 м)</translation>
    </message>
    <message>
        <source> (and %1 more transformations farther than %2 m)</source>
        <translation> (и ещё %1 дальше %2 м)</translation>
    </message>
    <message>
        <source>must not be empty: leave the field out for the pair's own name (ВЩ1, ВЩ2 …)</source>
        <translation>не может быть пустым: уберите поле, и пара получит своё имя (ВЩ1, ВЩ2 …)</translation>
    </message>
    <message>
        <source>PROJ cannot find %1</source>
        <translation>PROJ не находит %1</translation>
    </message>
    <message>
        <source>its edges (north %1, south %2, west %3, east %4) lie outside the projection of the CRS %5%6; the sheet lies in zone %7: name a CRS of zone %7, or none for that zone's default.</source>
        <translation>его края (север %1, юг %2, запад %3, восток %4) лежат вне проекции системы координат %5%6; лист лежит в зоне %7: укажите систему координат зоны %7 или никакую, чтобы взять систему этой зоны по умолчанию.</translation>
    </message>
    <message>
        <source>, the grid of zone %1</source>
        <translation>, сетки зоны %1</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удалось записать %1: %2</translation>
    </message>
    <message>
        <source>Cannot write a file without a name</source>
        <translation>Не удалось записать файл без имени</translation>
    </message>
    <message>
        <source>Cannot write the set of files in %1: another program kept the folder locked for %2 s</source>
        <translation>Не удалось записать набор файлов в %1: другая программа держала папку заблокированной %2 с</translation>
    </message>
    <message>
        <source>%1; the old %2 stays as %3</source>
        <translation>%1; прежний %2 остался под именем %3</translation>
    </message>
    <message>
        <source>no program reads from it</source>
        <translation>его не читает ни одна программа</translation>
    </message>
    <message>
        <source>the folder of its link&apos;s target, %1, does not exist</source>
        <translation>папка файла, на который указывает ссылка, %1, не существует</translation>
    </message>
    <message>
        <source>a set of files needs a path to a regular file, not a device, a pipe or a descriptor</source>
        <translation>для набора файлов нужен путь к обычному файлу, а не к устройству, каналу или дескриптору</translation>
    </message>
    <message>
        <source>a set of files needs a path to a regular file, not a device or a pipe</source>
        <translation>для набора файлов нужен путь к обычному файлу, а не к устройству или каналу</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>на устройстве не осталось места</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>доступ запрещён</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>операция не разрешена</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>нет такого файла или папки</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>не является папкой</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>файловая система только для чтения</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>файл слишком велик</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>превышена дисковая квота</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>ошибка ввода-вывода</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>слишком длинное имя файла</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>слишком много уровней символьных ссылок</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>устройство или ресурс занят</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>исполняемый файл занят</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>слишком много открытых файлов</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>недопустимая ссылка между устройствами</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>канал разорван</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>нет такого устройства или адреса</translation>
    </message>
    <message>
        <source>The sheet has no area to export: its north edge must lie north of its south edge and its east edge east of its west edge</source>
        <translation>У планшета нет площади для экспорта: его северная рамка должна лежать севернее южной, а восточная — восточнее западной</translation>
    </message>
    <message>
        <source>The sheet would be more than %1 m across on paper: enter a larger scale denominator</source>
        <translation>Планшет на бумаге занял бы больше %1 м по диагонали: введите больший знаменатель масштаба</translation>
    </message>
    <message>
        <source>Unknown paper &apos;%1&apos;: choose A4, A3, A2, A1, A0, Letter, Legal or Tabloid</source>
        <translation>Неизвестная бумага «%1»: выберите A4, A3, A2, A1, A0, Letter, Legal или Tabloid</translation>
    </message>
    <message>
        <source>The overlay would be more than 508 cm on a side with its margins, larger than a PDF page can be: enter a larger scale denominator, or print it in tiles on paper of a standard size</source>
        <translation>Накладка с полями заняла бы больше 508 см по стороне, больше, чем может быть страница PDF: введите больший знаменатель масштаба или напечатайте её по частям на бумаге стандартного размера</translation>
    </message>
    <message>
        <source>There is no grid to export</source>
        <translation>Нет сетки для экспорта</translation>
    </message>
    <message>
        <source>The sheet&apos;s coordinate reference is not known: name it to export GIS files</source>
        <translation>Система координат планшета неизвестна: укажите её, чтобы экспортировать файлы ГИС</translation>
    </message>
    <message>
        <source>The drawings are not available in this build</source>
        <translation>Чертежи недоступны в этой сборке</translation>
    </message>
    <message>
        <source>Cannot draw the overlay as %1</source>
        <translation>Не удалось начертить накладку в формате %1</translation>
    </message>
    <message>
        <source>Cannot draw the overlay as %1: it needs about %2 MB of memory, more than the program may still take; draw fewer pairs or enter a larger scale denominator</source>
        <translation>Не удалось начертить накладку в формате %1: нужно около %2 МБ памяти, больше, чем программа ещё может занять; начертите меньше пар или введите больший знаменатель масштаба</translation>
    </message>
    <message>
        <source>Unknown paper &apos;%1&apos;</source>
        <translation>Неизвестный формат бумаги «%1»</translation>
    </message>
    <message>
        <source>Usage: hypergrid-calc [--north=TEXT] [--south=TEXT] ... [--format tsv|csv|json] [--crs TEXT] [--lonlat] [--pdf FILE [--paper A4|...]] [--svg FILE] [--geojson FILE] [--kml FILE] [--shp FILE]
%1
Run with --help for more information.</source>
        <translation>Вызов: hypergrid-calc [--north=TEXT] [--south=TEXT] ... [--format tsv|csv|json] [--crs TEXT] [--lonlat] [--pdf FILE [--paper A4|...]] [--svg FILE] [--geojson FILE] [--kml FILE] [--shp FILE]
%1
Подробнее: --help.</translation>
    </message>
    <message>
        <source>Usage: hypergrid-calc %1</source>
        <translation>Вызов: hypergrid-calc %1</translation>
    </message>
    <message>
        <source>--sheet names the sheet of one pair; a chart file names its own</source>
        <translation>--sheet называет лист одной пары; файл карты называет свой</translation>
    </message>
    <message>
        <source>--sheet NAME --sheet-info prints the sheet alone, without points or files</source>
        <translation>--sheet NAME --sheet-info выводит только лист, без точек и файлов</translation>
    </message>
    <message>
        <source>--compare takes the entries of one pair, not a chart</source>
        <translation>--compare берёт поля одной пары, а не карту</translation>
    </message>
    <message>
        <source>takes the sheet of the entries, not a chart</source>
        <translation>берёт лист из полей, а не из карты</translation>
    </message>
    <message>
        <source>a line number for each of two pairs or more of a chart</source>
        <translation>номер линии для каждой из двух или более пар карты</translation>
    </message>
    <message>
        <source>the readings&apos; error must be a positive number of lanes</source>
        <translation>ошибка отсчётов должна быть положительным числом дорожек</translation>
    </message>
    <message>
        <source>at most %1 levels</source>
        <translation>не более %1 уровней</translation>
    </message>
    <message>
        <source>each level must be a positive number of metres</source>
        <translation>каждый уровень должен быть положительным числом метров</translation>
    </message>
    <message>
        <source>the coverage of a chart&apos;s pairs is drawn on --pdf, --svg, --geojson, --kml or --gpkg</source>
        <translation>покрытие пар карты чертится в --pdf, --svg, --geojson, --kml или --gpkg</translation>
    </message>
    <message>
        <source>The lines of these readings do not cross</source>
        <translation>Линии этих отсчётов не пересекаются</translation>
    </message>
    <message>
        <source>%1: line %2: the %3 &apos;%4&apos; must be at most 255 bytes of UTF-8 text without control characters</source>
        <translation>%1: строка %2: %3 «%4» должен быть текстом UTF-8 не длиннее 255 байт без управляющих символов</translation>
    </message>
    <message>
        <source>%1: line %2: &apos;%3&apos; is not a time in ISO 8601 (such as 2024-05-17T08:30:00Z): %4</source>
        <translation>%1: строка %2: «%3» не является временем в ISO 8601 (например, 2024-05-17T08:30:00Z): %4</translation>
    </message>
    <message>
        <source>%1: line %2: &apos;%3&apos; is not a number (such as 485.3)</source>
        <translation>%1: строка %2: «%3» не является числом (например, 485.3)</translation>
    </message>
    <message>
        <source>%1: line %2: longer than 65536 bytes</source>
        <translation>%1: строка %2: длиннее 65536 байт</translation>
    </message>
    <message>
        <source>%1: line %2: longer than 65536 bytes, with no line end within 1 MiB more: the log is read no further</source>
        <translation>%1: строка %2: длиннее 65536 байт, и конца строки нет и в следующем 1 МиБ: журнал дальше не читается</translation>
    </message>
    <message>
        <source>%1: cannot be read to its end</source>
        <translation>%1: не удаётся прочитать до конца</translation>
    </message>
    <message>
        <source>not of the form YYYY-MM-DDThh:mm:ss</source>
        <translation>не имеет вида YYYY-MM-DDThh:mm:ss</translation>
    </message>
    <message>
        <source>there is no year 0000</source>
        <translation>года 0000 не существует</translation>
    </message>
    <message>
        <source>there is no month %1</source>
        <translation>месяца %1 не существует</translation>
    </message>
    <message>
        <source>month %1 of %2 has %3 days</source>
        <translation>в месяце %1 года %2 дней: %3</translation>
    </message>
    <message>
        <source>the time of day runs from 00:00:00 to 23:59:59</source>
        <translation>время суток идёт от 00:00:00 до 23:59:59</translation>
    </message>
    <message>
        <source>a fraction of a second needs its digits</source>
        <translation>у доли секунды должны быть цифры</translation>
    </message>
    <message>
        <source>a zone runs from -14:00 to +14:00</source>
        <translation>часовой пояс лежит в пределах от -14:00 до +14:00</translation>
    </message>
    <message>
        <source>the zone is Z or +hh:mm</source>
        <translation>часовой пояс записывается как Z или +hh:mm</translation>
    </message>
    <message>
        <source>the point&apos;s coordinates are too large to hold it to a tenth of a wavelength</source>
        <translation>координаты точки слишком велики, чтобы задать её с точностью до десятой доли длины волны</translation>
    </message>
    <message>
        <source>the easting Y %1 carries zone %2; the sheet&apos;s grid is that of zone %3</source>
        <translation>ордината Y %1 указывает зону %2; сетка планшета относится к зоне %3</translation>
    </message>
    <message>
        <source>the point lies more than 10000 km from the sheet&apos;s centre: no chain reaches it</source>
        <translation>точка лежит дальше 10000 км от центра планшета: ни одна цепь до неё не достаёт</translation>
    </message>
    <message>
        <source>the point is station %1, where the lanes have no width</source>
        <translation>точка совпадает со станцией %1, где у дорожек нет ширины</translation>
    </message>
    <message>
        <source>Cannot make the Shapefile</source>
        <translation>Не удаётся создать Shapefile</translation>
    </message>
    <message>
        <source>Cannot make the Shapefile&apos;s records</source>
        <translation>Не удаётся создать записи Shapefile</translation>
    </message>
    <message>
        <source>Shapefiles are not available in this build</source>
        <translation>Файлы Shapefile недоступны в этой сборке</translation>
    </message>
</context>
<context>
    <name>hg::Failure</name>
    <message>
        <source>The grid&apos;s ellipsoid (a = %1 m, f = %2) is not a valid ellipsoid: %3</source>
        <translation>Эллипсоид сетки (a = %1 м, f = %2) не является допустимым эллипсоидом: %3</translation>
    </message>
    <message>
        <source>Station %1 is not a place on the ellipsoid: its latitude and longitude must be finite and the latitude within 90 degrees</source>
        <translation>Станция %1 не является местом на эллипсоиде: её широта и долгота должны быть конечными, а широта — в пределах 90 градусов</translation>
    </message>
    <message>
        <source>Stations ВМ and ВЩ coincide: enter two different stations</source>
        <translation>Станции ВМ и ВЩ совпадают: введите две разные станции</translation>
    </message>
    <message>
        <source>Stations ВМ and ВЩ are %1 km apart, towards opposite ends of the earth, where ranges are not unique: enter stations less than %2 km apart</source>
        <translation>Станции ВМ и ВЩ удалены друг от друга на %1 км, к противоположным концам Земли, где дальности неоднозначны: введите станции ближе %2 км друг к другу</translation>
    </message>
    <message>
        <source>The sheet is %1 km from a station that is %2 km from the other: ranges this long are not unique on the ellipsoid; enter a sheet nearer the stations</source>
        <translation>Планшет удалён на %1 км от станции, которая удалена на %2 км от другой: такие большие дальности на эллипсоиде неоднозначны; введите планшет ближе к станциям</translation>
    </message>
    <message>
        <source>The crossing of the ranges %1 km from ВМ and %2 km from ВЩ did not settle to 0.1 mm within %3 geodesic solutions</source>
        <translation>Пересечение дальностей %1 км от ВМ и %2 км от ВЩ не сошлось до 0,1 мм за %3 геодезических решений</translation>
    </message>
    <message>
        <source>The true line did not settle to 0.1 mm beside the plane line at %1</source>
        <translation>Истинная линия не сошлась до 0,1 мм рядом с плоской линией в точке %1</translation>
    </message>
    <message>
        <source>The sheet&apos;s ranges from ВМ span more than 80 m of paper: enter a larger scale denominator</source>
        <translation>Дальности планшета от ВМ занимают больше 80 м бумаги: введите больший знаменатель масштаба</translation>
    </message>
    <message>
        <source>no place on the ellipsoid</source>
        <translation>не место на эллипсоиде</translation>
    </message>
    <message>
        <source>Station %1 (%2) lies outside the sheet&apos;s grid (%3): enter the station in the grid of the sheet</source>
        <translation>Станция %1 (%2) лежит вне сетки планшета (%3): введите станцию в сетке планшета</translation>
    </message>
    <message>
        <source>The sheet reaches outside its grid at %1 (%2): enter edges within the grid&apos;s zone</source>
        <translation>Планшет выходит за пределы своей сетки в точке %1 (%2): введите края в пределах зоны сетки</translation>
    </message>
    <message>
        <source>The run failed in an unknown way</source>
        <translation>Расчёт не удался по неизвестной причине</translation>
    </message>
    <message>
        <source>Cannot load the module %1: %2</source>
        <translation>Не удалось загрузить модуль %1: %2</translation>
    </message>
    <message>
        <source>Cannot load the module %1: its entry point gives no module</source>
        <translation>Не удалось загрузить модуль %1: его точка входа не даёт модуля</translation>
    </message>
    <message>
        <source>%1 is a module without a version; hypergrid-calc needs version %2 (entry point %3)</source>
        <translation>%1 — модуль без версии; hypergrid-calc нужна версия %2 (точка входа %3)</translation>
    </message>
    <message>
        <source>%1 is a module of version %2; hypergrid-calc needs version %3 (entry point %4)</source>
        <translation>%1 — модуль версии %2; hypergrid-calc нужна версия %3 (точка входа %4)</translation>
    </message>
    <message>
        <source>%1 has no entry point %2: it is not a module of version %3</source>
        <translation>У %1 нет точки входа %2: это не модуль версии %3</translation>
    </message>
    <message>
        <source>%1: cannot be loaded</source>
        <translation>%1: не загружается</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 не существует</translation>
    </message>
    <message>
        <source>neither %1 nor %2 exists</source>
        <translation>не существует ни %1, ни %2</translation>
    </message>
    <message>
        <source>none of %1 exists</source>
        <translation>не существует ни один из файлов %1</translation>
    </message>
    <message>
        <source>The drawings are not available in this build of hypergrid-calc</source>
        <translation>Чертежи недоступны в этой сборке hypergrid-calc</translation>
    </message>
    <message>
        <source>The coordinate references are not available in this build of hypergrid-calc</source>
        <translation>Системы координат недоступны в этой сборке hypergrid-calc</translation>
    </message>
    <message>
        <source>The GeoPackage is not available in this build of hypergrid-calc</source>
        <translation>GeoPackage недоступен в этой сборке hypergrid-calc</translation>
    </message>
    <message>
        <source>The drawing failed in an unknown way</source>
        <translation>Чертёж не удался по неизвестной причине</translation>
    </message>
</context>
</TS>
