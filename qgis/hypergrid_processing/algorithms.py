# SPDX-License-Identifier: MIT
"""Each algorithm runs hypergrid-calc with --gpkg and loads a layer of the
GeoPackage it writes. The program is HYPERGRID_CALC from the environment, or
hypergrid-calc on the PATH."""

import os
import shutil
import subprocess
import tempfile

from qgis.core import (
    QgsProcessingAlgorithm,
    QgsProcessingException,
    QgsProcessingParameterEnum,
    QgsProcessingParameterFile,
    QgsProcessingParameterFileDestination,
    QgsProcessingParameterNumber,
    QgsProcessingParameterString,
    QgsProcessingOutputVectorLayer,
)

# The entries of one pair, with the window's defaults.
ENTRIES = [
    ("NORTH", "--north", "North edge X, m", "5600000"),
    ("SOUTH", "--south", "South edge X, m", "5530000"),
    ("WEST", "--west", "West edge Y, m", "4300000"),
    ("EAST", "--east", "East edge Y, m", "4400000"),
    ("SCALE", "--scale", "Scale denominator", "100000"),
    ("XA", "--xa", "Station A (ВМ) X, m", "5470000"),
    ("YA", "--ya", "Station A (ВМ) Y, m", "4280000"),
    ("XB", "--xb", "Station B (ВЩ) X, m", "5390000"),
    ("YB", "--yb", "Station B (ВЩ) Y, m", "4410000"),
    ("WAVELENGTH", "--wavelength", "Wavelength, km", "0.18"),
]
MODELS = ["plane", "ellipsoid"]


def calc_program():
    program = os.environ.get("HYPERGRID_CALC") or shutil.which("hypergrid-calc")
    if not program:
        raise QgsProcessingException("hypergrid-calc is not installed (or set HYPERGRID_CALC)")
    return program


def run_calc(arguments, feedback):
    """Runs hypergrid-calc; its table goes to a scratch file, its messages to the log."""
    with tempfile.TemporaryDirectory() as scratch:
        command = [calc_program()] + arguments + ["--output", os.path.join(scratch, "table.txt")]
        feedback.pushCommandInfo(" ".join(command))
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False)
    for line in done.stderr.splitlines():
        feedback.pushInfo(line)
    if done.returncode == 2 or (done.returncode != 0 and "line " not in done.stderr):
        raise QgsProcessingException(done.stderr.strip() or "hypergrid-calc failed")


class CalcAlgorithm(QgsProcessingAlgorithm):
    LAYER = "lines"

    def group(self):
        return "Hyperbolic navigation"

    def groupId(self):  # noqa: N802
        return "hyperbolic"

    def createInstance(self):  # noqa: N802
        return type(self)()

    def add_chart(self, optional=False):
        self.addParameter(
            QgsProcessingParameterFile("CHART", "Chart file (JSON)", extension="json", optional=optional)
        )

    def add_common(self):
        self.addParameter(QgsProcessingParameterEnum("LATTICE", "Model", options=MODELS, defaultValue=0))
        self.addParameter(QgsProcessingParameterFileDestination("GEOPACKAGE", "GeoPackage", "GeoPackage (*.gpkg)"))
        self.addOutput(QgsProcessingOutputVectorLayer("OUTPUT", "Layer"))

    def common_arguments(self, parameters, context):
        lattice = MODELS[self.parameterAsEnum(parameters, "LATTICE", context)]
        geopackage = self.parameterAsFileOutput(parameters, "GEOPACKAGE", context)
        if os.path.exists(geopackage):
            os.remove(geopackage)
        return ["--lattice", lattice, "--gpkg", geopackage], geopackage

    def result(self, geopackage):
        return {"GEOPACKAGE": geopackage, "OUTPUT": geopackage + "|layername=" + self.LAYER}


class LatticeOfChart(CalcAlgorithm):
    def name(self):
        return "lattice"

    def displayName(self):  # noqa: N802
        return "Hyperbolic lattice of a chart"

    def shortHelpString(self):  # noqa: N802
        return ("The lines of constant range difference of every pair of a chart file, or of the one pair "
                "given by its entries, in the sheet's grid; the GeoPackage also holds the stations and the "
                "sheet's frame.")

    def initAlgorithm(self, config=None):  # noqa: N802
        self.add_chart(optional=True)
        for key, _, label, default in ENTRIES:
            self.addParameter(QgsProcessingParameterString(key, label, defaultValue=default))
        self.addParameter(QgsProcessingParameterString("CRS", "Sheet's CRS (empty for the zone's default)",
                                                       defaultValue="", optional=True))
        self.add_common()

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        arguments, geopackage = self.common_arguments(parameters, context)
        chart = self.parameterAsFile(parameters, "CHART", context)
        if chart:
            arguments += ["--chart", chart]
        else:
            for key, option, _, _ in ENTRIES:
                arguments.append(option + "=" + self.parameterAsString(parameters, key, context))
        crs = self.parameterAsString(parameters, "CRS", context)
        if crs:
            arguments.append("--crs=" + crs)
        run_calc(arguments, feedback)
        return self.result(geopackage)


class FixesFromReadings(CalcAlgorithm):
    LAYER = "fixes"

    def name(self):
        return "fixes"

    def displayName(self):  # noqa: N802
        return "Fixes from readings"

    def shortHelpString(self):  # noqa: N802
        return ("A table of readings, one set a line (a line number per pair, an optional first column id or "
                "time), to the points where the chart's lines cross, with their 2drms and crossing angle.")

    def initAlgorithm(self, config=None):  # noqa: N802
        self.add_chart()
        self.addParameter(QgsProcessingParameterFile("READINGS", "Readings (tsv or csv)"))
        self.add_common()

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        arguments, geopackage = self.common_arguments(parameters, context)
        arguments += ["--chart", self.parameterAsFile(parameters, "CHART", context),
                      "--fixes", self.parameterAsFile(parameters, "READINGS", context)]
        run_calc(arguments, feedback)
        return self.result(geopackage)


class ChainCoverage(CalcAlgorithm):
    LAYER = "coverage"

    def name(self):
        return "coverage"

    def displayName(self):  # noqa: N802
        return "Coverage of a chain"

    def shortHelpString(self):  # noqa: N802
        return ("Contours of the 2drms of a fix over the chart's sheet at the levels given, and the areas "
                "where the first two pairs' lines cross at under 15 degrees (layer low_angle).")

    def initAlgorithm(self, config=None):  # noqa: N802
        self.add_chart()
        self.addParameter(QgsProcessingParameterString("LEVELS", "2drms levels, m", defaultValue="5,10,20"))
        self.addParameter(QgsProcessingParameterNumber("SIGMA", "Readings' error, lanes",
                                                       QgsProcessingParameterNumber.Double, 0.01, minValue=1e-9))
        self.addParameter(QgsProcessingParameterEnum("PAIRS", "Pairs", options=["first", "all"], defaultValue=0))
        self.add_common()

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        arguments, geopackage = self.common_arguments(parameters, context)
        pairs = ["first", "all"][self.parameterAsEnum(parameters, "PAIRS", context)]
        arguments += ["--chart", self.parameterAsFile(parameters, "CHART", context),
                      "--coverage", self.parameterAsString(parameters, "LEVELS", context),
                      "--sigma", repr(self.parameterAsDouble(parameters, "SIGMA", context)),
                      "--coverage-pairs", pairs]
        run_calc(arguments, feedback)
        return self.result(geopackage)
