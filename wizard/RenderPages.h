#pragma once

#include <QString>

// Loads every page of the catalogue in turn at its design state (start-up
// routines are not run), with its blinking overlays shown, and saves a
// picture of it as DIR/<page name>.png; then shows the unit search page once
// more after a whole scan, as DIR/frmWiz07-scan.png. Needs the settings, the
// adapters and the main window loaded, as at start-up, and a LAN of the
// caller's making to scan (the demo's). On failure returns false and says
// why in `error`.
bool RenderPages(const QString& dir, QString* error);
