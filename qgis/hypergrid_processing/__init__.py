# SPDX-License-Identifier: MIT
"""The hypergrid Processing provider as a QGIS plugin."""


def classFactory(iface):  # noqa: N802 (QGIS's name)
    from .plugin import HypergridPlugin

    return HypergridPlugin(iface)
