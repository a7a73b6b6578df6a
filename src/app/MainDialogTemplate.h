#pragma once

#include "platform/model/DialogTemplate.h"

#include <span>

// Template 3, the main dialog: caption, size and font, and its eleven controls in template
// order, in dialog units.
const DialogTemplate& MainDialogTemplate();

// How each control of the main dialog follows a size change.
std::span<const ResizeRule> MainResizeRules();
