# SPDX-License-Identifier: MIT
"""The provider: three algorithms that run hypergrid-calc."""

from qgis.core import QgsProcessingProvider

from .algorithms import ChainCoverage, FixesFromReadings, LatticeOfChart


class HypergridProvider(QgsProcessingProvider):
    def id(self):
        return "hypergrid"

    def name(self):
        return "Hypergrid"

    def longName(self):  # noqa: N802
        return "Hyperbolic navigation lattice (hypergrid)"

    def loadAlgorithms(self):  # noqa: N802
        for algorithm in (LatticeOfChart(), FixesFromReadings(), ChainCoverage()):
            self.addAlgorithm(algorithm)
