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
        <source>The chart is empty: press «Рассчет» in the main window to compute a pair.</source>
        <translation>Карта пуста: нажмите «Рассчет» в главном окне, чтобы рассчитать пару.</translation>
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
        <source>Another transformation, %1 of %2, places the sheet&apos;s centre %3 m away, more than the stated accuracy: the map&apos;s datum decides which is right.</source>
        <translation>Другое преобразование, %1 системы %2, помещает центр листа в %3 м отсюда, дальше заявленной точности: какое верно, решает датум карты.</translation>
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
</TS>
