#pragma once

#include "platform/sys/CPortScanner.h"

// The descriptions the port list shows before each port's name.
PortDescriptions PortDescriptionTexts();
