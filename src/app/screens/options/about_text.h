#pragma once

#include <string>

namespace app::options {

// The about page's text as markup: five blocks of the given class with
// spacers between them, in Spanish.
std::string aboutText(const std::string& blockClass);

// The publisher and the book the app is based on, as the about text
// credits them.
inline constexpr const char* kPublisher = "Ediciones Selvaran";
inline constexpr const char* kBookTitle = "Examen diario: una guía para orar tu jornada";
inline constexpr const char* kBookAuthor = "M. Arriaga";

}  // namespace app::options
