// SPDX-License-Identifier: MIT
#include "app/chart_document.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <span>

#include "app/latest_job.h"
#include "app/failure_text.h"
#include "geodesy/sheet_frame.h"
#include "geometry/nomenclature.h"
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
  // The document's place copied for this thread when it was known: PROJ
  // then reads the CRS's text no second time.
  std::unique_ptr<geodesy::Placement> place;
  // The results, read once `finished`.
  std::optional<geometry::Chart> chart;
  std::vector<std::unique_ptr<output::LineModel>> lines;
  std::optional<geodesy::LineGap> largest;
  std::optional<Failure> failure;

  void run(const std::function<void()>& progress) {
    if (!place) {
      Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy::module().place(
          crsText, plane->pairs.front().lattice.values, kCrsField);
      if (placed)
        place = std::move(placed).value();
      else
        failure = placed.failure();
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
};

ChartDocument::ChartDocument(QObject* parent) : QObject(parent), chart_(std::make_shared<geometry::Chart>()) {}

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
  // The place and the true lattice are made from both the chart and the CRS.
  placeKnown_ = false;
  if (what == Change::Chart) checked_.reset();
  cancelTrueChart();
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
  if (!named) namedFrame_.reset();
  geometry::Chart& chart = editableChart();
  lastRun_ = geometry::addRun(chart, std::move(run));
  chart.frame = namedFrame_;
  invalidate(Change::Chart);
  emit chartChanged();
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
  if (empty() || text.isEmpty()) return geodesy::module().checkCrs(text.toStdString(), empty() ? nullptr : &sheet());
  // A text named for the sheet is checked by placing the sheet through it
  // (the same refusal): the place serves once the text is set, so that PROJ
  // reads the text once.
  Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy::module().place(text.toStdString(), sheet(),
                                                                                kCrsField);
  if (!placed) return placed.failure();
  checked_ = CheckedPlace{text, std::move(placed).value()};
  return std::nullopt;
}

void ChartDocument::setCrsText(const QString& text) {
  crsText_ = text;
  invalidate(Change::Crs);
  if (checked_ && checked_->text == text) {
    place_ = std::move(checked_->place);
    placeError_.clear();
    placeKnown_ = true;
  }
  checked_.reset();
}

const geodesy::Placement* ChartDocument::place(std::string& error) {
  if (empty()) return nullptr;
  if (!placeKnown_) {
    placeError_.clear();
    Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy::module().place(crsText_.toStdString(), sheet(),
                                                                                  kCrsField);
    place_ = placed ? std::move(placed).value() : nullptr;
    if (!placed) placeError_ = windowText(placed.failure()).toStdString();
    placeKnown_ = true;
  }
  error = placeError_;
  return place_.get();
}

std::optional<ChartDocument::CrsDescription> ChartDocument::describeCrs(std::string& error) {
  const geodesy::Placement* known = place(error);
  if (!known) return std::nullopt;
  return CrsDescription{known->identifier(),     known->name(),     known->areaOfUse(), known->transformation(),
                        known->accuracyMetres(), known->ballpark(), known->doubts()};
}

std::string ChartDocument::legendCrs() {
  std::string error;
  const geodesy::Placement* known = place(error);
  if (!known) return {};
  const std::string id = known->identifier();
  return known->name() + (id.empty() ? "" : " (" + id + ")");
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
  // The plane model wants no true lattice: a computation under way stops.
  if (model != model_ && model == Model::Plane && job_) cancelTrueChart();
  model_ = model;
  if (model_ != Model::Plane && !trueKnown_ && !job_ && !empty()) startTrueChart();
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
    Outcome<std::unique_ptr<geodesy::Placement>> copied = place_->copy();
    if (copied) job->place = std::move(copied).value();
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
  trueError_ = job->failure ? windowText(*job->failure).toStdString() : std::string();
  // The place the computation made serves the document too, copied, when the
  // document had none yet: the CRS's text is read once.
  if (!placeKnown_ && job->crsText == crsText_.toStdString()) {
    if (job->place) {
      if (Outcome<std::unique_ptr<geodesy::Placement>> copied = job->place->copy()) {
        place_ = std::move(copied).value();
        placeError_.clear();
        placeKnown_ = true;
      }
    } else if (job->failure) {
      place_.reset();
      placeError_ = trueError_;
      placeKnown_ = true;
    }
  }
  truePlace_ = std::move(job->place);
  trueKnown_ = true;
  job_.reset();
  emit trueKnownChanged();
}

std::shared_ptr<const geometry::Chart> ChartDocument::trueChart(std::string& error) {
  if (empty()) return nullptr;
  if (!trueKnown_) {
    // Asked for now (a file): the computation under way is awaited.
    if (!job_) startTrueChart();
    const std::shared_ptr<TrueJob> job = job_;
    for (auto& [thread, owner] : workers_) {
      if (owner == job && thread.joinable()) thread.join();
    }
    trueChartDone(job);
  }
  error = trueError_;
  return trueKnown_ ? trueChart_ : nullptr;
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
  Outcome<geodesy::SheetFrame> placed = geodesy::module().sheetFrame(named, crsText_.toStdString());
  if (!placed) return placed.failure();
  const geodesy::SheetFrame& frame = placed.value();
  const double edges[] = {frame.edges.Xn, frame.edges.Xs, frame.edges.Yw, frame.edges.Ye};
  for (std::size_t i = 0; i < 4; ++i) namedEdges_[i] = metresText(edges[i]);
  namedFrame_ = std::make_shared<const geometry::SheetOutline>(std::move(placed).value());
  return {};
}

void ChartDocument::edgeEdited(std::size_t edge, const QString& text) {
  if (namedFrame_ && edge < namedEdges_.size() && text.trimmed() != namedEdges_[edge]) namedFrame_.reset();
}

}  // namespace hg::app
