#pragma once

#include "platform/model/MenuTree.h"

struct AppState;

// The extended-options popup the context menu ends with: the rows of the option table by
// section, each with its state (a choice checked, an option that cannot change now greyed),
// and the continuous log's popup at the end of the first section.
MenuItem BuildExtendedMenu(const AppState& state);
