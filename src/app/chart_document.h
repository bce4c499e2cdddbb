// SPDX-License-Identifier: MIT
// The window's document: the chart of the completed runs for one sheet, the
// CRS the user named and the sheet's place on the Earth, the model the lines
// are shown in, and what is made from them and kept until they change: the
// lines' courses, the place, the true lattice (computed in the background),
// the frame of a sheet placed by its name. No widgets: the window shows it and
// acts on it. Every call of the window into geodesy is made here, through
// the one geodesy::Module the command line loads.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "geodesy/module.h"
#include "geodesy/sheet_frame.h"
#include "geometry/chart.h"
#include "geometry/coverage.h"
#include "geometry/lattice.h"
#include "numeric/failure.h"
#include "geometry/model.h"
#include "output/exports.h"

namespace hg::app {

class LatestJob;

// The coverage of a chain over the sheet of its first pair, from two of its
// pairs with readings in error by `sigma` lanes: the 2drms contours at round
// levels (1, 2 or 5 times a power of ten) spanning it over most of the sheet,
// at most six; nothing where no level spans it.
std::shared_ptr<const geometry::CoverageMap> chainCoverage(const grid::RunValues& first,
                                                           const grid::RunValues& second, double sigma);

class ChartDocument : public QObject {
  Q_OBJECT

 public:
  // Which lattice is shown and written: the plane one (the lists'), the true
  // one on the ellipsoid, or both (the files then hold the true one; the
  // drawings show both).
  using Model = geometry::Model;
  // The model's one name in the window's language: the choice, the legend
  // and the files' names say it so ("плоскость", "эллипсоид", "плоскость и
  // эллипсоид (пунктиром)").
  static QString modelName(Model model);
  // What changed; invalidate() drops every cache made from it.
  enum class Change {
    Chart,  // a run joined the chart, or it was emptied: its courses, coverage, place and true lattice
    Crs,    // the CRS named: the place and the true lattice
  };

  explicit ChartDocument(QObject* parent = nullptr);
  // Stops the computations under way and waits for their threads.
  ~ChartDocument() override;

  // --- The chart ---------------------------------------------------------

  // The chart the completed runs for one sheet make, courses traced; nothing
  // while it is empty. Shared: a later run makes a new chart, this one stays
  // as it is for whoever holds it.
  std::shared_ptr<const geometry::Chart> chart();
  bool empty() const { return chart_->pairs.empty(); }
  std::size_t pairCount() const { return chart_->pairs.size(); }
  // The first pair's run (it names the sheet); only while not empty.
  const grid::RunValues& sheet() const { return chart_->pairs.front().lattice.values; }
  // The pair of the last completed run.
  std::size_t lastRun() const { return lastRun_; }
  // The pairs as the legend names them, and the named sheet's frame, without
  // tracing the courses.
  std::vector<output::LegendPair> legendPairs() const;
  std::shared_ptr<const geometry::SheetOutline> frame() const { return chart_->frame; }
  // The chain's coverage from the first two pairs at `sigma` lanes (see
  // chainCoverage); nothing for a chart of fewer pairs. Kept for the last σ
  // asked for.
  std::shared_ptr<const geometry::CoverageMap> coverage(double sigma);

  // Joins a completed run to the chart (a run for another sheet starts a new
  // one). The named sheet's frame goes with a run for exactly its edges.
  void addRun(geometry::Lattice run);
  // Empties the chart; the next run starts a new one.
  void clear();
  // Names pair `n` and gives it its colour ("#rrggbb"), as a chart file does.
  void stylePair(std::size_t n, const std::string& name, const std::string& colour);

  // --- The CRS and the place on the Earth --------------------------------

  // The CRS the user named; empty for the default of the sheet's zone.
  const QString& crsText() const { return crsText_; }
  // Why `text` cannot name the sheets' CRS, or an empty text.
  std::optional<Failure> crsRefusal(const QString& text) const;
  // The same for the CRS of `sheet` (a chart file's, before it is run).
  static std::optional<Failure> crsRefusal(const std::string& text, const grid::RunValues& sheet);
  // The frame of the standard sheet `named` through the CRS `crsText`, or
  // the zone's default for an empty text; or why it cannot be placed.
  // Nothing is remembered (see placeNamedSheet).
  static Outcome<geodesy::SheetFrame> frameOf(const geometry::NamedSheet& named, const std::string& crsText);
  // Names the CRS (refused ones are not checked here: see crsRefusal).
  void setCrsText(const QString& text);
  // The CRS field's text as the user typed it: named (an empty text for the
  // zone's default), or why it cannot serve; a refused text is kept, the CRS
  // in use stays, and the field goes on showing it until another is typed.
  Outcome<void> nameCrs(const QString& text);
  // While the field holds a text that cannot serve, why no file is written
  // and nothing printed (naming the field).
  std::optional<Failure> crsFieldRefusal() const;
  // The field shows the CRS in use again (a new preview): a refused text is
  // forgotten.
  void forgetRefusedCrs();
  const QString& refusedCrs() const { return refusedCrs_; }
  // Why the field's refused text cannot serve.
  const std::optional<Failure>& refusedCrsReason() const { return refusedWhy_; }
  // The chart's place on the Earth, prepared in the background after each
  // run and each new CRS; waited for when not yet ready. The failure says why
  // its CRS is not known, or that there is no chart.
  Outcome<const geodesy::Placement*> place();
  // The place when ready, without waiting; nothing until then, or when it
  // cannot be had.
  const geodesy::Placement* knownPlace() const { return placeKnown_ ? place_.get() : nullptr; }
  // Whether the place, or why it cannot be had, is known.
  bool placeKnown() const { return placeKnown_; }
  // Why the place cannot be had, once known.
  const std::optional<Failure>& placeFailure() const { return placeFailure_; }
  // What the window tells of the CRS of a known place.
  struct CrsDescription {
    std::string identifier;  // "EPSG:28404", or empty
    std::string name;
    std::string areaOfUse;
    std::string transformation;      // to WGS 84
    std::optional<double> accuracy;  // of the transformation, in metres
    bool ballpark = false;           // a rough transformation only
    // Other real transformations of the zone placing the sheet farther away than the
    // chosen one's stated accuracy (the default CRS only), the strongest doubt first.
    std::vector<geodesy::Disagreement> doubts;
  };
  static CrsDescription describeCrs(const geodesy::Placement& place);
  // The CRS as the legend names it ("name (identifier)"); empty when unknown
  // (or, unless `wait`, not yet known).
  std::string legendCrs(bool wait);
  // What the overlay's legend tells beyond the runs: the CRS (see
  // legendCrs), the model of the lines, the pairs and the named frame,
  // today's date and the version.
  output::LegendNotes legendNotes(bool wait);

  // --- The model and the true lattice ------------------------------------

  Model model() const { return model_; }
  // Chooses the model: the plane one stops a computation under way; the
  // others start one where the true lattice is not known.
  void setModel(hg::geometry::Model model);
  // Whether the true lattice is being computed in the background.
  bool computing() const { return job_ != nullptr; }
  // The pairs of the computation under way done so far.
  int pairsDone() const;
  // Whether the true lattice, or why it cannot be had, is known.
  bool trueKnown() const { return trueKnown_; }
  // The true chart as known now, without waiting; nothing while unknown or
  // when it cannot be had.
  std::shared_ptr<const geometry::Chart> knownTrueChart() const { return trueKnown_ ? trueChart_ : nullptr; }
  // The true chart, waited for when not known (a computation is started if
  // none is under way); the failure when it cannot be had (no CRS, a station
  // outside its domain, …) or there is no chart.
  Outcome<std::shared_ptr<const geometry::Chart>> trueChart();
  // The lines' model of the true chart's first pair; nothing until known.
  const output::LineModel* trueLines() const;
  // The largest difference between the models on the sheet; nothing until
  // known.
  const std::optional<geodesy::LineGap>& largestDifference() const { return largestDifference_; }
  // Why the true lattice cannot be had, once known.
  const std::optional<Failure>& trueFailure() const { return trueFailure_; }

  // --- The sheet placed by its name ---------------------------------------

  // Frames the standard sheet named `name` through the CRS named, or the
  // zone's default, and remembers it; or why it cannot be placed (what was
  // remembered stays).
  Outcome<void> placeNamedSheet(const std::string& name);
  // The frame of the sheet placed last, until an edge is changed by hand or a
  // run is made for another sheet.
  const geometry::SheetOutline* namedFrame() const { return namedFrame_.get(); }
  // The edges' texts of the named sheet: the whole metres enclosing its frame
  // (north, south, west, east).
  const std::array<QString, 4>& namedEdges() const { return namedEdges_; }
  // An edge (0 north, 1 south, 2 west, 3 east) changed by hand to `text`:
  // another value than the named sheet's forgets it.
  void edgeEdited(std::size_t edge, const QString& text);

  // Drops every cache made from what changed; a computation under way for
  // the document as it was is cancelled, and its result will be dropped.
  void invalidate(Change what);

 signals:
  // A run joined the chart, the chart was emptied or a pair restyled.
  void chartChanged();
  // The CRS named changed, or the field's text was refused or forgotten.
  void crsChanged();
  // The place on the Earth became known (or why it cannot be had).
  void placeChanged();
  // Another model was chosen.
  void modelChanged();
  // A computation under way finished another pair.
  void trueProgress();
  // The true lattice became known (or why it cannot be had), or was dropped.
  void trueKnownChanged();
  // A sheet was placed by its name, or the one placed forgotten.
  void namedFrameChanged();

 private:
  struct TrueJob;
  struct PlaceJob;
  // Prepares the place for the chart and CRS as they are now, in the
  // background.
  void preparePlace();
  void placeDone(const std::shared_ptr<PlaceJob>& job);
  void startTrueChart();
  void cancelTrueChart();
  void trueChartDone(const std::shared_ptr<TrueJob>& job);
  // The chart to change: a copy when anyone else still holds it.
  geometry::Chart& editableChart();

  std::shared_ptr<geometry::Chart> chart_;
  std::size_t lastRun_ = 0;  // the pair of the last completed run
  bool chartTraced_ = false;
  std::optional<double> coverageSigma_;  // the σ of coverage_, once computed
  std::shared_ptr<const geometry::CoverageMap> coverage_;
  QString crsText_;
  QString refusedCrs_;                         // the CRS field's text while it cannot serve
  std::optional<Failure> refusedWhy_;          // and why
  std::unique_ptr<geodesy::Placement> place_;  // of the chart, once prepared
  std::optional<Failure> placeFailure_;
  bool placeKnown_ = false;
  std::shared_ptr<PlaceJob> placeJob_;  // the preparation under way
  // The place made as the CRS was named (nameCrs), until preparePlace takes it.
  std::unique_ptr<geodesy::Placement> checkedPlace_;
  Model model_ = Model::Plane;
  // The chart in the true model: its lattices, their lines' model and the
  // largest difference from the plane; made again after a run or a new CRS.
  std::shared_ptr<const geometry::Chart> trueChart_;
  std::vector<std::unique_ptr<output::LineModel>> trueLines_;
  std::optional<geodesy::LineGap> largestDifference_;
  std::optional<Failure> trueFailure_;
  bool trueKnown_ = false;
  std::unique_ptr<geodesy::Placement> truePlace_;  // the true chart's own
  std::shared_ptr<TrueJob> job_;                   // the computation under way
  // The threads of computations, each with its job: joined once ended.
  std::vector<std::pair<std::thread, std::shared_ptr<TrueJob>>> workers_;
  std::shared_ptr<const geometry::SheetOutline> namedFrame_;
  std::array<QString, 4> namedEdges_;
  // The thread the places are prepared on: last, so that it ends first.
  std::unique_ptr<LatestJob> placeThread_;
};

}  // namespace hg::app
