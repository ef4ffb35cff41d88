#pragma once

#include "app/UiLanguage.h"

#include <string>

// The one message the user ever sees from the program: the data folder could not be
// written. UTF-8, in the language of the installed layout.
std::string InstallFailureMessage(UiLanguage language);
