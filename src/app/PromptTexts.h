#pragma once

#include "platform/ui/CPrompts.h"

// The button labels and default titles of the program's prompts.
PromptTexts MainPromptTexts();
