#pragma once

// What a table view shows; every operation that moves rows decides by the source and target
// content types. E_CONTENT_NONE also stands for files from outside the library.
enum E_CONTENTTYPE {
    E_CONTENT_NONE = 0,
    E_CONTENT_LIBRARY = 1,
    E_CONTENT_LIST = 2,
    E_CONTENT_INTERNAL = 3,
    E_CONTENT_EXTERNAL = 4,
};
