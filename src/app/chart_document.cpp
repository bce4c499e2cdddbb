// SPDX-License-Identifier: MIT
#include "app/chart_document.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <span>

#include "app/latest_job.h"
#include "app/failure_text.h"
#include "geodesy/sheet_frame.h"
#include "geometry/nomenclature.h"
#include "numeric/text.h"
#include "output/legend_date.h"
#include "output/number_text.h"

namespace hg::app {

namespace {

// The field the CRS is named in, as geodesy's messages name it.
constexpr const char* kCrsField = "the field \"Система координат\" of the grid window";

constexpr grid::Entry kEdges[] = {grid::Entry::North, grid::Entry::South, grid::Entry::West, grid::Entry::East};

// A whole number of metres as the form holds an edge, whatever the locale.
QString metresText(double value) { return QString::fromStdString(output::shortestText(value)); }

// The 2drms levels the preview draws: round values (1, 2 or 5 times a power of
// ten) spanning the 2drms of the pairs over most of the sheet, from its best
// to where three quarters of it are better, at most six.
std::vector<double> coverageLevels(const grid::RunValues& v, std::span<const geometry::CoveragePair> pairs,
                                   double sigma) {
  constexpr int kSteps = 24;
  std::vector<double> found;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      const geometry::GroundPoint p{double(v.Xs) + (double(v.Xn) - double(v.Xs)) * i / kSteps,
                                    double(v.Yw) + (double(v.Ye) - double(v.Yw)) * j / kSteps};
      const double d = geometry::drms2(pairs, sigma, p);
      if (std::isfinite(d) && d > 0) found.push_back(d);
    }
  }
  if (found.empty()) return {};
  std::sort(found.begin(), found.end());
  const double low = found.front(), high = found[found.size() * 3 / 4];
  const auto round = [](double x) {  // the round value at or above x
    const double decade = std::pow(10.0, std::floor(std::log10(x)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
      if (m * decade >= x * (1 - 1e-12)) return m * decade;
    }
    return 10 * decade;
  };
  const double step = round(std::max((high - low) / 5, high * 1e-6));
  // k steps of a step below 1 as a whole number over a power of ten, so that
  // 17 steps of 0.2 are 3.4 and not 3.4000000000000004.
  const double tenths = step < 1 ? std::pow(10.0, std::ceil(-std::log10(step))) : 1;
  const double wholeStep = std::round(step * tenths);
  std::vector<double> levels;
  for (double k = std::ceil(low / step); k * step <= high && levels.size() < 6; ++k) {
    if (k > 0) levels.push_back(k * wholeStep / tenths);
  }
  if (levels.empty()) levels.push_back(round(high));
  return levels;
}

}  // namespace

std::shared_ptr<const geometry::CoverageMap> chainCoverage(const grid::RunValues& first,
                                                           const grid::RunValues& second, double sigma) {
  const geometry::CoveragePair pairs[] = {geometry::coveragePair(first), geometry::coveragePair(second)};
  const std::vector<double> levels = coverageLevels(first, pairs, sigma);
  if (levels.empty()) return nullptr;
  return std::make_shared<const geometry::CoverageMap>(geometry::coverageMap(first, pairs, sigma, levels));
}

// The true lattice of a chart, computed off the window's thread with its own
// place on the Earth (PROJ's objects are not shared between threads). The
// plane chart is shared: nobody changes it once handed out.
struct ChartDocument::TrueJob {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  std::atomic<int> done{0};
  std::string crsText;
  std::shared_ptr<const geometry::Chart> plane;
  // The document's place copied for this thread when it was known, or the
  // preparation under way, whose spare copy serves here: PROJ then reads the
  // CRS's text no second time.
  std::unique_ptr<geodesy::Placement> place;
  std::shared_ptr<PlaceJob> placing;
  // The results, read once `finished`.
  std::optional<geometry::Chart> chart;
  std::vector<std::unique_ptr<output::LineModel>> lines;
  std::optional<geodesy::LineGap> largest;
  std::optional<Failure> failure;

  void run(const std::function<void()>& progress);
};

// The chart's place on the Earth, prepared off the window's thread (PROJ
// takes its time to set up a CRS and its transformation to WGS 84) and then
// handed to the window's thread, which alone uses it from there on. When the
// true lattice is wanted too, a copy is made here for its thread.
struct ChartDocument::PlaceJob {
  std::string crsText;
  grid::RunValues sheet;
  std::atomic<bool> spareWanted{false};
  std::mutex mutex;
  std::condition_variable ready;
  bool done = false;
  // The results, read once `done`.
  std::unique_ptr<geodesy::Placement> place, spare;
  std::optional<Failure> failure;

  // A preparation no longer wanted (`skip`) ends at once, with nothing.
  void run(bool skip) {
    std::unique_ptr<geodesy::Placement> made, copy;
    std::optional<Failure> why;
    if (!skip) {
      Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy::module().place(crsText, sheet, kCrsField);
      if (placed) {
        made = std::move(placed).value();
        if (spareWanted) {
          if (Outcome<std::unique_ptr<geodesy::Placement>> copied = made->copy()) copy = std::move(copied).value();
        }
      } else {
        why = placed.failure();
      }
    }
    {
      const std::lock_guard lock(mutex);
      place = std::move(made);
      spare = std::move(copy);
      failure = std::move(why);
      done = true;
    }
    ready.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex);
    ready.wait(lock, [this] { return done; });
  }
  // Waits as wait() does unless `cancelled` comes first (a preparation
  // superseded before it ran never ends); whether it ended.
  bool waitUnless(const std::atomic<bool>& cancelled) {
    std::unique_lock lock(mutex);
    while (!done) {
      if (cancelled) return false;
      ready.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
  }
};

void ChartDocument::TrueJob::run(const std::function<void()>& progress) {
  if (!place && placing && placing->waitUnless(cancelled)) {
    const std::lock_guard lock(placing->mutex);
    place = std::move(placing->spare);
    if (!place && placing->failure) failure = placing->failure;
  }
  placing.reset();
  if (!place && !failure && !cancelled) {
    Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy::module().place(
        crsText, plane->pairs.front().lattice.values, kCrsField);
    if (placed) {
      place = std::move(placed).value();
    } else {
      failure = placed.failure();
    }
  }
  if (place) {
    geometry::Chart result;
    result.namedPairs = plane->namedPairs;
    result.frame = plane->frame;
    bool failed = false;
    for (const geometry::ChartPair& pair : plane->pairs) {
      if (cancelled) break;
      Outcome<geodesy::TrueModelRun> run = place->trueRun(pair.lattice.values, pair.lattice.entries, true);
      if (!run) {
        failure = run.failure();
        failed = true;
        break;
      }
      geodesy::TrueModelRun& made = run.value();
      made.lattice.entries = pair.lattice.entries;
      if (!largest || made.comparison->largest.metres > largest->metres) largest = made.comparison->largest;
      result.pairs.push_back({pair.name, pair.colour, std::move(made.lattice)});
      lines.push_back(std::move(made.lines));
      ++done;
      progress();
    }
    if (!failed) chart = std::move(result);
  }
  finished = true;
}

ChartDocument::ChartDocument(QObject* parent)
    : QObject(parent), chart_(std::make_shared<geometry::Chart>()), placeThread_(std::make_unique<LatestJob>()) {}

ChartDocument::~ChartDocument() {
  for (auto& [thread, job] : workers_) {
    job->cancelled = true;
    if (thread.joinable()) thread.join();
  }
}

void ChartDocument::invalidate(Change what) {
  if (what == Change::Chart) {
    chartTraced_ = false;
    coverageSigma_.reset();
    coverage_.reset();
  }
  // The place and the true lattice are made from both the chart and the CRS:
  // both are made again at once, in the background (the true lattice only
  // for a model that shows it).
  cancelTrueChart();
  preparePlace();
  if (model_ != Model::Plane && !empty()) startTrueChart();
  emit trueKnownChanged();
}

void ChartDocument::preparePlace() {
  placeKnown_ = false;
  place_.reset();
  placeFailure_.reset();
  placeJob_.reset();
  std::unique_ptr<geodesy::Placement> checked = std::move(checkedPlace_);
  if (empty()) return;
  if (checked) {
    // The place made as the CRS was named serves: PROJ reads its text once.
    place_ = std::move(checked);
    placeKnown_ = true;
    emit placeChanged();
    return;
  }
  auto job = std::make_shared<PlaceJob>();
  job->crsText = crsText_.toStdString();
  job->sheet = sheet();
  job->spareWanted = model_ != Model::Plane;
  placeJob_ = job;
  const QPointer<ChartDocument> self(this);
  placeThread_->post([job, self](const std::atomic<bool>& stale) {
    job->run(stale);
    QMetaObject::invokeMethod(
        qApp,
        [job, self] {
          if (self) self->placeDone(job);
        },
        Qt::QueuedConnection);
  });
}

void ChartDocument::placeDone(const std::shared_ptr<PlaceJob>& job) {
  if (job != placeJob_) return;  // a stale preparation, or taken already
  job->wait();
  place_ = std::move(job->place);
  if (!place_) placeFailure_ = job->failure ? *job->failure : Failure(FailureCode::NoRunToPrint);
  placeKnown_ = true;
  placeJob_.reset();
  emit placeChanged();
}

geometry::Chart& ChartDocument::editableChart() {
  // Held elsewhere (the preview, a computation): those keep the chart as it
  // was, this one is changed.
  if (chart_.use_count() > 1) chart_ = std::make_shared<geometry::Chart>(*chart_);
  return *chart_;
}

std::shared_ptr<const geometry::Chart> ChartDocument::chart() {
  if (chart_->pairs.empty()) return nullptr;
  if (!chartTraced_) {
    // Not yet handed out since it changed: traced in place.
    for (geometry::ChartPair& pair : editableChart().pairs) geometry::traceCourses(pair.lattice);
    chartTraced_ = true;
  }
  return chart_;
}

std::shared_ptr<const geometry::CoverageMap> ChartDocument::coverage(double sigma) {
  if (pairCount() < 2) return nullptr;
  if (coverageSigma_ != sigma) {
    coverage_ = chainCoverage(chart_->pairs[0].lattice.values, chart_->pairs[1].lattice.values, sigma);
    coverageSigma_ = sigma;
  }
  return coverage_;
}

std::vector<output::LegendPair> ChartDocument::legendPairs() const { return output::legendPairs(*chart_); }

void ChartDocument::addRun(geometry::Lattice run) {
  bool named = namedFrame_ != nullptr;
  for (std::size_t i = 0; i < 4 && named; ++i) {
    named = QString::fromStdString(run.entries[kEdges[i]]).trimmed() == namedEdges_[i];
  }
  const bool forgotten = !named && namedFrame_;
  if (!named) namedFrame_.reset();
  geometry::Chart& chart = editableChart();
  lastRun_ = geometry::addRun(chart, std::move(run));
  chart.frame = namedFrame_;
  invalidate(Change::Chart);
  emit chartChanged();
  if (forgotten) emit namedFrameChanged();
}

void ChartDocument::clear() {
  chart_ = std::make_shared<geometry::Chart>();
  invalidate(Change::Chart);
  emit chartChanged();
}

void ChartDocument::stylePair(std::size_t n, const std::string& name, const std::string& colour) {
  if (n >= chart_->pairs.size()) return;
  geometry::ChartPair& pair = editableChart().pairs[n];
  pair.name = name;
  pair.colour = colour;
  invalidate(Change::Chart);
  emit chartChanged();
}

std::optional<Failure> ChartDocument::crsRefusal(const QString& text) const {
  return geodesy::module().checkCrs(text.toStdString(), empty() ? nullptr : &sheet());
}

std::optional<Failure> ChartDocument::crsRefusal(const std::string& text, const grid::RunValues& sheet) {
  return geodesy::module().checkCrs(text, &sheet);
}

Outcome<geodesy::SheetFrame> ChartDocument::frameOf(const geometry::NamedSheet& named, const std::string& crsText) {
  return geodesy::module().sheetFrame(named, crsText);
}

void ChartDocument::setCrsText(const QString& text) {
  crsText_ = text;
  refusedCrs_.clear();
  refusedWhy_.reset();
  invalidate(Change::Crs);
  emit crsChanged();
}

Outcome<void> ChartDocument::nameCrs(const QString& text) {
  std::optional<Failure> refused;
  std::unique_ptr<geodesy::Placement> checked;
  if (!text.isEmpty() && empty()) {
    refused = crsRefusal(text);
  } else if (!text.isEmpty()) {
    // With a chart, the text is checked by placing its sheet through it (the
    // same refusal); the place then serves, so that PROJ reads the text once.
    Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy::module().place(text.toStdString(), sheet(),
                                                                                  kCrsField);
    if (placed) {
      checked = std::move(placed).value();
    } else {
      refused = placed.failure();
    }
  }
  if (refused) {
    refusedCrs_ = text;
    refusedWhy_ = *refused;
    emit crsChanged();
    return std::move(*refused);
  }
  checkedPlace_ = std::move(checked);
  setCrsText(text);
  return {};
}

std::optional<Failure> ChartDocument::crsFieldRefusal() const {
  if (refusedCrs_.isEmpty()) return std::nullopt;
  return Failure(FailureCode::CrsFieldRefused, {Quoted(refusedCrs_.toStdString())});
}

void ChartDocument::forgetRefusedCrs() {
  if (refusedCrs_.isEmpty()) return;
  refusedCrs_.clear();
  refusedWhy_.reset();
  emit crsChanged();
}

Outcome<const geodesy::Placement*> ChartDocument::place() {
  if (empty()) return Failure(FailureCode::NoRunToPrint);
  if (!placeKnown_) {
    // Asked for now (a file, a fix): the preparation under way is awaited.
    if (!placeJob_) preparePlace();
    const std::shared_ptr<PlaceJob> job = placeJob_;
    job->wait();
    placeDone(job);
  }
  if (!place_) return *placeFailure_;
  return place_.get();
}

ChartDocument::CrsDescription ChartDocument::describeCrs(const geodesy::Placement& known) {
  return CrsDescription{known.identifier(),     known.name(),     known.areaOfUse(), known.transformation(),
                        known.accuracyMetres(), known.ballpark(), known.doubts()};
}

std::string ChartDocument::legendCrs(bool wait) {
  const geodesy::Placement* known = knownPlace();
  if (wait) {
    const Outcome<const geodesy::Placement*> placed = place();
    known = placed ? *placed : nullptr;
  }
  if (!known) return {};
  const std::string id = known->identifier();
  return known->name() + (id.empty() ? "" : " (" + id + ")");
}

output::LegendNotes ChartDocument::legendNotes(bool wait) {
  output::LegendNotes notes;
  notes.crs = legendCrs(wait);
  if (model_ != Model::Plane) notes.model = Model::Ellipsoid;
  if (!empty()) notes.pairs = legendPairs();
  notes.frame = frame();
  notes.date = output::legendDate();
  notes.version = HYPERGRID_VERSION;
  return notes;
}

QString ChartDocument::modelName(Model model) {
  switch (model) {
    case Model::Plane:
      return tr("plane");
    case Model::Ellipsoid:
      return tr("ellipsoid");
    case Model::Both:
      break;
  }
  return tr("plane and ellipsoid (dashed)");
}

void ChartDocument::setModel(Model model) {
  const bool changed = model != model_;
  // The plane model wants no true lattice: a computation under way stops.
  if (changed && model == Model::Plane && job_) cancelTrueChart();
  model_ = model;
  if (model_ != Model::Plane && !trueKnown_ && !job_ && !empty()) startTrueChart();
  if (changed) emit modelChanged();
}

int ChartDocument::pairsDone() const { return job_ ? job_->done.load() : 0; }

const output::LineModel* ChartDocument::trueLines() const {
  return trueKnown_ && !trueLines_.empty() ? trueLines_.front().get() : nullptr;
}

void ChartDocument::startTrueChart() {
  cancelTrueChart();
  std::shared_ptr<const geometry::Chart> runs = chart();
  if (!runs) return;
  auto job = std::make_shared<TrueJob>();
  job->crsText = crsText_.toStdString();
  job->plane = std::move(runs);
  if (placeKnown_ && place_) {
    if (Outcome<std::unique_ptr<geodesy::Placement>> copied = place_->copy()) job->place = std::move(copied).value();
  } else if (placeJob_) {
    placeJob_->spareWanted = true;
    job->placing = placeJob_;
  }
  job_ = job;
  // Threads of computations that ended are joined (one awaited by trueChart()
  // is joined already); the others are told to stop.
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->second->finished) {
      if (it->first.joinable()) it->first.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
  // The thread reports to the window's thread; a report for a computation no
  // longer under way (cancelled, or the document gone) is dropped.
  const QPointer<ChartDocument> self(this);
  workers_.emplace_back(std::thread([job, self] {
                          belowTheWindow();  // and the threads it spreads the work over
                          job->run([job, self] {
                            QMetaObject::invokeMethod(
                                qApp,
                                [job, self] {
                                  if (self && self->job_ == job) emit self->trueProgress();
                                },
                                Qt::QueuedConnection);
                          });
                          QMetaObject::invokeMethod(
                              qApp,
                              [job, self] {
                                if (self) self->trueChartDone(job);
                              },
                              Qt::QueuedConnection);
                        }),
                        job);
}

void ChartDocument::cancelTrueChart() {
  if (job_) job_->cancelled = true;
  job_.reset();
  trueKnown_ = false;
}

void ChartDocument::trueChartDone(const std::shared_ptr<TrueJob>& job) {
  if (job != job_ || !job->finished || job->cancelled) return;  // a stale computation
  trueChart_ = job->chart ? std::make_shared<const geometry::Chart>(std::move(*job->chart)) : nullptr;
  trueLines_ = std::move(job->lines);
  largestDifference_ = job->largest;
  trueFailure_.reset();
  if (!trueChart_) trueFailure_ = job->failure ? *job->failure : Failure(FailureCode::NoRunToPrint);
  truePlace_ = std::move(job->place);
  trueKnown_ = true;
  job_.reset();
  emit trueKnownChanged();
}

Outcome<std::shared_ptr<const geometry::Chart>> ChartDocument::trueChart() {
  if (empty()) return Failure(FailureCode::NoRunToPrint);
  if (!trueKnown_) {
    // Asked for now (a file): the computation under way is awaited.
    if (!job_) startTrueChart();
    const std::shared_ptr<TrueJob> job = job_;
    for (auto& [thread, owner] : workers_) {
      if (owner == job && thread.joinable()) thread.join();
    }
    trueChartDone(job);
  }
  if (!trueKnown_ || !trueChart_) return trueFailure_ ? *trueFailure_ : Failure(FailureCode::NoRunToPrint);
  return trueChart_;
}

Outcome<void> ChartDocument::placeNamedSheet(const std::string& name) {
  geometry::NamedSheet named;
  try {
    named = geometry::parseSheetName(name);
  } catch (const FailureError& e) {
    return e.failure();
  } catch (const std::exception& e) {
    return reported(e.what());
  }
  Outcome<geodesy::SheetFrame> placed = frameOf(named, crsText_.toStdString());
  if (!placed) return placed.failure();
  const geodesy::SheetFrame& frame = *placed;
  const double edges[] = {frame.edges.Xn, frame.edges.Xs, frame.edges.Yw, frame.edges.Ye};
  for (std::size_t i = 0; i < 4; ++i) namedEdges_[i] = metresText(edges[i]);
  namedFrame_ = std::make_shared<const geometry::SheetOutline>(std::move(placed).value());
  emit namedFrameChanged();
  return {};
}

void ChartDocument::edgeEdited(std::size_t edge, const QString& text) {
  if (namedFrame_ && edge < namedEdges_.size() && text.trimmed() != namedEdges_[edge]) {
    namedFrame_.reset();
    emit namedFrameChanged();
  }
}

}  // namespace hg::app
