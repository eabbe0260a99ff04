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

// Ids of the stop-mode and repeat buttons in their groups.
enum E_OPTION_BUTTON_ID {
    E_BUTTON_FINISH = 1,
    E_BUTTON_FADE = 2,
    E_BUTTON_INSTANT = 3,
    E_BUTTON_SINGLE = 4,
    E_BUTTON_LOOP = 5,
};
