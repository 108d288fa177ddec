// The figure kit, part one: the SVG figure document with its style sheet, the
// number forms of SVG bodies, the caption notes and the constructor of the
// model's own figures. The plot (figkit_plot.h) and the composites
// (figkit_composite.h) are the other parts of the kit.
//
// Every figure is one self-contained SVG document 520 units wide. Drawing
// code names the style sheet's classes instead of colours, and writes the
// placeholder CLIPID wherever it defines or refers to a clip path; the
// document wrapper renames it per figure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "capability/engine.h"

namespace figkit {

// --- Numbers in SVG bodies -----------------------------------------------------

// x rounded to one decimal as C's printf rounds the exact binary value
// ("96.0", "-3.0", "120.5"); "NaN", "inf" and "-inf" for the special values.
std::string f1(double x);
// The same with two decimals (opacities) and with none (font sizes).
std::string f2(double x);
std::string f0(double x);
// The shortest decimal text of x without an exponent and without a fraction
// for whole numbers ("44", "234", "0.5"); "NaN", "inf", "-inf" as above.
std::string plain(double x);
// x rounded half away from zero to a whole number, saturating: NaN gives 0,
// values beyond the 64-bit range give its ends.
long long round_saturating(double x);

// A number as figures show it: 4 significant digits, in plain decimals from
// 1e-4 up to a million (11460, 123500, 0.0125) as the answers write them,
// with an exponent outside that (1.235e+06, 2.5e-07); "nan", "inf", "-inf".
std::string number_text(double x);

// The parts with `sep` between them ("a, b, c"): the shared text helper.
using text::join;

// --- The document ----------------------------------------------------------------

// The embedded style sheet, exactly as every figure carries it (1338 bytes).
std::string_view style_sheet();

// The text with & < > and " replaced by entities (& first, so an entity in the
// text is escaped again), the C0 controls other than tab, line feed and
// carriage return left out and U+FFFE, U+FFFF written as U+FFFD (XML allows
// none of them); apostrophes and everything else unchanged.
std::string xml_escape(std::string_view text);

// The one-line SVG document: root 520 wide and `height` (rounded) high with
// ids "{id}-t" and "{id}-d", the style sheet, the escaped title and
// description, and the body with every CLIPID replaced by "{id}-k". The id is
// written as it is.
std::string svg_document(std::string_view id, std::string_view title, std::string_view description,
                         double height, std::string_view body);

// --- Caption texts -----------------------------------------------------------------

// The text cut to `limit` characters: a longer text keeps its first limit - 3
// characters, loses white space at their end and gets "..."; limit must be at
// least 3.
std::string truncate(std::string_view text, std::size_t limit);
// An input value as captions show it: a text as it is, an integer in decimal,
// a double as the language's repr, a JSON boolean "true"/"false", a JSON
// string its text; none for JSON null, numbers, arrays and objects.
std::optional<std::string> value_text(const engine::InputValue& value);
// " Your inputs: {name} = {value}, ...." over the first 8 inputs, each value cut
// to 28 characters ("(list)" without a text form); empty without inputs.
std::string inputs_note(const std::vector<engine::NamedInput>& inputs);

// --- Model figures -------------------------------------------------------------------

// A model figure of the context's capability: slug "{key}-{kind}" and id
// "vnm-{key}-{kind}" with the key's "_" written "-", the body wrapped into a
// document of the given height (340 for one panel, 680 for two; any height
// is accepted), and the caption followed by the SI note of the answer's main
// value (unless the caption already shows it) and the inputs note.
figures::Figure build_model_figure(const engine::SolveContext& context, std::string_view kind,
                                   std::string_view title, double height, std::string_view caption,
                                   std::string_view body);

}  // namespace figkit
