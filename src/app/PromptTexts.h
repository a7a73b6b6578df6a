#pragma once

#include "platform/ui/CFindBar.h"
#include "platform/ui/CPrompts.h"

// The button labels and default titles of the program's prompts.
PromptTexts MainPromptTexts();

// The texts of the boxes' find bars.
FindBarTexts MainFindBarTexts();
