/*
 * Composes the about page's markup in two passes: first the five blocks are written as plain
 * strings, then a loop wraps each in a div of the given class and puts empty spacer divs between
 * them. Small helpers shape the numbered steps, the bullets and names that must not be split over
 * two lines. The result is a single string, which the about section hands to the text layout as
 * HTML.
 */
#include "app/screens/options/about_text.h"

#include <vector>

namespace app::options {

namespace {

const std::string kIndent3 = "&nbsp;&nbsp;&nbsp;";
const std::string kIndent2 = "&nbsp;&nbsp;";

// Gives the number, a full stop, three hard spaces, the verb in bold and the rest. It adds no line
// break, so the caller puts one between steps.
std::string step(int n, const char* verb, const char* rest) {
  return std::to_string(n) + "." + kIndent3 + "<b>" + verb + "</b> " + rest;
}

// Keeps initials with the name they belong to.
std::string noBreak(const std::string& words) {
  std::string out;
  // Copying byte by byte is fine for UTF-8, since no byte of a multibyte character equals a space.
  // Both arms are made strings so that the conditional has one type.
  for (char c : words) out += c == ' ' ? std::string("&nbsp;") : std::string(1, c);
  return out;
}

// Unlike step, this ends its own line, so bullets can be joined without anything between them.
std::string bullet(const char* text) {
  return kIndent2 + "<b>·</b>" + kIndent2 + text + "<br>";
}

}  // namespace

// blockClass goes into the attribute unescaped. The caller must pass a plain class name, as
// aboutBlockClass makes sure of.
std::string aboutText(const std::string& blockClass) {
  const std::string open = "<div class=\"" + blockClass + "\">";
  const std::string close = "</div>";
  const std::string gap = "<div class=\"gap2\"></div>";

  std::vector<std::string> blocks;
  blocks.push_back(
      "Orantia te acompaña en el Examen, la oración con la que San Ignacio de Loyola enseñó a "
      "buscar y hallar a Dios en todas las cosas. Cada uno de sus 34 exámenes te guía, paso a "
      "paso, en una reflexión serena sobre tu día: lo que viviste, lo que sentiste y lo que Dios "
      "quiso decirte en ello. Elige el examen que hoy más te hable, o deja que te acompañe el "
      "examen del día.");
  blocks.push_back(std::string("Orantia es una publicación de ") + kPublisher +
                   " y se basa en el libro «" + kBookTitle + "», de " + noBreak(kBookAuthor) + ".");
  blocks.push_back(
      "<b>¿Qué es el Examen?</b><br />"
      "El Examen es una breve oración diaria que San Ignacio de Loyola propuso en sus Ejercicios "
      "Espirituales, escritos en el siglo&nbsp;XVI a partir de su propia experiencia de Dios. Se "
      "cuenta que Ignacio lo estimaba tanto que pedía a sus compañeros no dejarlo nunca, aunque "
      "el trabajo o la enfermedad les impidieran otras oraciones. Su propósito es sencillo: "
      "ayudarte a reconocer cómo Dios ha estado presente en tu jornada, agradecer sus dones y "
      "disponer tu corazón para vivir el mañana con más amor.");
  blocks.push_back(
      "<b>¿Cómo se hace el Examen?</b><br>"
      "Orantia te guía cada día por una rutina sencilla de cinco pasos:<br />" +
      step(1, "Agradece", "a Dios los dones que recibiste hoy, grandes y pequeños.") + "<br />" +
      step(2, "Pide", "la luz del Espíritu Santo para ver tu día como Dios lo ve.") + "<br>" +
      step(3, "Repasa",
           "tu jornada con calma, momento a momento, con atención a lo que sentiste y a cómo "
           "respondiste.") +
      "<br />" +
      step(4, "Busca",
           "el perdón de Dios por tus faltas y deja que su misericordia sane lo que te pesa.") +
      "<br>" + step(5, "Decide", "con su ayuda cómo quieres vivir el día de mañana."));
  // This must stay the fifth block: the loop below finds it by its index 4 to widen the space
  // above it.
  blocks.push_back("<b>Beneficios</b><br />Orar el Examen cada día te ayuda&nbsp;a:<br>" +
                   bullet("vivir con más gratitud,") + bullet("descubrir a Dios en lo cotidiano,") +
                   bullet("conocerte mejor, con tus luces y tus sombras,") +
                   bullet("tomar decisiones con más libertad y paz,") +
                   bullet("reconciliarte con Dios, con los demás y con tu propia historia,") +
                   bullet("terminar cada jornada con serenidad y esperanza."));

  std::string text;
  // Gaps come only before a block, so the text neither starts nor ends with one. Five blocks get
  // four gaps, plus the extra one before the last block.
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) text += gap;
    if (i == 4) text += gap;  // a wider pause before the benefits
    text += open + blocks[i] + close;
  }
  return text;
}

}  // namespace app::options
