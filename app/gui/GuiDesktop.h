#pragma once

#include "app/Desktop.h"

// The desktop of the GUI program: the keyboard's Shift state and the
// desktop's "open" for documents and web addresses.
class GuiDesktop : public Desktop
{
public:
    enum class Opens { Everything, LocalFilesOnly };
    explicit GuiDesktop(Opens opens = Opens::Everything) : mOpens(opens) {}

    bool shiftDown() const override;
    bool open(const QString& target, QString* error) override;

private:
    Opens mOpens;
};
