#include "ui/content/ops/writesettings.h"

namespace writesettings {
E_VERIFY_WRITES verifyMode()
{
    return E_VERIFY_FULL;
}
} // namespace writesettings
