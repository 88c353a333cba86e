#ifndef TORVANE_APP_MODULE_INDEX_FOR_QT_H_
#define TORVANE_APP_MODULE_INDEX_FOR_QT_H_

// The module index for code that also includes Qt: Qt's `slots` keyword is
// a macro, and the index names a member so. The member is read only by the
// core's own functions, so the front end sees it under the macro's shadow.
#pragma push_macro("slots")
#undef slots
#include "translate/module_index.h"
#pragma pop_macro("slots")

#endif  // TORVANE_APP_MODULE_INDEX_FOR_QT_H_
