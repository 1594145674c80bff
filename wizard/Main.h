#pragma once

namespace Module1
{

// The program's start-up: reads the settings and the PC's adapters, then
// either loads the hidden main window and shows the welcome page, or, when
// no adapter is usable, shows the cannot-run page (modal) and loads nothing
// else. Returns at once; the program then runs on events until a page ends it.
void Main();

} // namespace Module1
