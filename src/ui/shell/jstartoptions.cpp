/*
 * Answers the help and version options before any window is made: handle walks the arguments,
 * writes the matching text to the given stream and returns 0, or returns -1 so that the program
 * starts and the toolkit gets every argument.
 */
#include "ui/shell/jstartoptions.h"

#include <cstring>

namespace startoptions {
namespace {
const char* const kHelp
    = "Usage: loopdesk [--help] [--version] [Qt options such as -platform NAME]\n"
      "\n"
      "Loopdesk keeps a library of loops and exchanges them with Tarvo looper pedals.\n"
      "\n"
      "  -h, --help      show this help and exit\n"
      "  -v, --version   show the version and exit\n"
      "\n"
      "A pedal is found by its USB identity (1a5e:0101) a few seconds after the window appears;\n"
      "your user needs access to its serial device (the installed udev rule gives it to the user\n"
      "at the seat, or join the dialout group). Only one Loopdesk runs per user.\n"
      "\n"
      "Files: the library, audio copied from a pedal, snapshots and backups in\n"
      "$XDG_DATA_HOME/loopdesk (~/.local/share/loopdesk; an existing ~/Velmora/Loopdesk is used\n"
      "where it is), the log in $XDG_STATE_HOME/loopdesk (~/.local/state/loopdesk), the firmware\n"
      "image in $XDG_CACHE_HOME/loopdesk, preferences in ~/.config/Velmora/Loopdesk ZR.conf.\n"
      "For scripts and terminals: loopdesk-cli --help.\n";
} // namespace

int handle(int argc, char** argv, std::FILE* pOut)
{
    // Arguments are checked in order from the one after the program name, and the first help or
    // version flag decides: with "--version --help" only the version is printed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, pOut);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            // The version macro has to expand to a string literal, since it is joined to the text
            // around it at compile time.
            std::fputs("loopdesk " LOOPDESK_VERSION "\n", pOut);
            return 0;
        }
    }
    // No flag matched, also when argc is 1; arguments this function does not know are not
    // reported.
    return -1;
}
} // namespace startoptions
