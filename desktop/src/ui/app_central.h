// The central view: what the large middle panel shows. Home and model pages
// go to the model home; an open capability gets its header (topic line,
// name, purpose; in a view under 220 points high the name alone, the purpose
// its hover text), the reading banner when a question opened it, and the
// answer, inputs, figures and explanation laid out by `central_layout`
// ("wide", "narrow" or "wide, figures and explanation as tabs"), with the
// tab strips of the tabbed layouts. The unread-question card stands above
// any view.
//
// The capability tabs write into the frame's output record (FrameOutput):
// after drawing, an edited input marks the capability edited and stamps the
// edit time, and the tabs' actions join the state's queue in order.
#pragma once

#include <string>
#include <string_view>

#include "state/app_state.h"
#include "state/app_targets.h"
#include "ui/app_layout.h"
#include "ui/app_widgets.h"

namespace app {

// The contents of the central panel, drawn from the cursor to the panel's
// content corner; records "not_read", "capability_name", "reading", the
// "tab:{}" chips and the layout kind in the screen record. The figures show
// their textures and ask for their drawings through `effects`.
void central_view(AppState& state, Gui& gui, const Palette& palette, const FigureTextures& textures,
                  Effects& effects);

// The header's topic line of an open capability: "{model} · {topic}" with the
// model's catalog name (its id when the catalog lacks it); "{model}" alone
// when the capability has no topic.
std::string capability_topic_line(std::string_view model_id, std::string_view topic);

// The answer height estimate's inputs for a capability's current answer.
AnswerShape answer_shape(const OpenCapability& cap);

// The answer card is given its height before the answer arrives and keeps it
// while answers come and go, so that nothing below it moves under the
// pointer. Its least height: that of a solved answer with the capability's
// declared values (answer_reserve), or the estimate of the solved answer
// shown when that is taller.
float answer_card_least(const OpenCapability& cap);

// The measured content the card is sized by: once an answer with values was
// shown, the card stays as tall as the tallest of them, and a message that
// replaces it is shown in that height (scrolling inside the card when
// longer); before that, what the card holds now.
float answer_card_content(const OpenCapability& cap);

}  // namespace app
