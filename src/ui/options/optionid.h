#pragma once

// The options of a loop that the options pane shows and its commands change.
enum E_OPTION_VIEW_ID {
    E_OPTION_RHYTHM_TYPE = 1,
    E_OPTION_REVERSE = 2,
    E_OPTION_STOP_MODE = 3,
    E_OPTION_NATIVE_TEMPO = 4,
    E_OPTION_TIME_SIGNATURE = 5,
    E_OPTION_REPEAT_MODE = 6,
};
