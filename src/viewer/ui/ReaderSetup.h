#pragma once

#include <string>

namespace folivo::reader {

// The reader's own program file: the book is read from its end.
std::string OwnProgramPath();

// Process settings the page view needs; call before the application object
// exists.
void PrepareWebEngineEnvironment();

// Registers the book:// scheme with the page view's engine; call once,
// before the application object exists.
void RegisterBookScheme();

} // namespace folivo::reader
