#pragma once

#include <QString>

// Loads every page of the catalogue in turn at its design state (start-up
// routines are not run), with its blinking overlays shown, and saves a
// picture of it as DIR/<page name>.png. Needs the settings, the adapters and
// the main window loaded, as at start-up. On failure returns false and says
// why in `error`.
bool RenderPages(const QString& dir, QString* error);
