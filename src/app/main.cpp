#include "ui/shell/japplication.h"
#include "ui/shell/jstartoptions.h"

int main(int argc, char** argv)
{
    // Answered before any window system is touched, so they work on a plain terminal.
    if (const int status = startoptions::handle(argc, argv, stdout); status >= 0)
        return status;
    JApplication app(argc, argv);
    // Wayland desktops find the entry, and with it the icon and name, by this id.
    JApplication::setDesktopFileName(QStringLiteral("loopdesk"));
    return app.execSingleInstance();
}
