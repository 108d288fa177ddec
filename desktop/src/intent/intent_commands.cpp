// The command reader's window commands, compute and reset phrases, tabs,
// waits, scrolling and resizing.
//
// Index: [phrase lists] [help, refusal, quit] [home, navigation, theme]
// [about, version, copy] [screenshot] [close and back] [compute and reset]
// [tabs and waits] [scroll and resize]
#include "intent/intent_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "intent/intent_readers.h"
#include "intent/intent_words.h"

namespace intent {

namespace {

using SV = std::string_view;

// Compares the whole clause with each phrase, so one extra word defeats the match: "help" is found
// in kHelpPhrases, "help entropy" is not. Readers that must not claim a longer sentence by
// accident use this test; the looser ones look for single words with has_any.
bool clause_is(std::span<const Word> clause, std::span<const SV> phrases) {
    return is_one_of(joined_lower(clause), phrases);
}

// ---------------------------------------------------------------------------
// [phrase lists]
// ---------------------------------------------------------------------------

constexpr SV kHelpPhrases[] = {"help",
                               "commands",
                               "what can i do",
                               "show commands",
                               "list commands",
                               "what can i say",
                               "what can you do",
                               "how do i use this",
                               "how does this work",
                               "what do you understand"};
// Each entry is tested against one word at a time by refusal_reply, so a phrase with a space in it
// would never match here.
constexpr SV kRefusals[] = {"buy",      "pay",      "send",    "post",     "kill",     "hack",
                            "wipe",     "erase",    "email",   "share",    "print",    "tweet",
                            "delete",   "upload",   "e-mail",  "reboot",   "format",   "remove",
                            "install",  "publish",  "restart", "download", "purchase", "shutdown",
                            "password", "uninstall"};
// "close the window" and "close the app" stand here and not in kOverlayPhrases: they end the
// program, while the phrases of that list close something inside the window.
constexpr SV kQuitPhrases[] = {"quit",
                               "exit",
                               "quit velnor",
                               "quit the app",
                               "exit the app",
                               "close velnor",
                               "close the app",
                               "close the window",
                               "quit the program",
                               "exit the program",
                               "close the program"};
// read_home needs one of these words and then demands that every word of the clause is in kHomeB.
// A word added here must therefore be added to kHomeB too, or the clauses that hold it are turned
// down.
constexpr SV kHomeA[] = {"home", "main", "start", "beginning"};
constexpr SV kHomeB[] = {"go",    "me",     "to",     "us",       "the",      "all",
                         "way",   "get",    "back",   "take",     "home",     "page",
                         "main",  "show",   "open",   "head",     "jump",     "start",
                         "bring", "screen", "return", "navigate", "beginning"};
constexpr SV kNavWords[] = {"nav",   "menu",   "pane",    "side",
                            "panel", "drawer", "sidebar", "navigation"};
// Either word stops read_nav, because "panel", "side" and "menu" also occur in talk of other
// things: "show the figure panel" is not about the navigation, and "switch the menu theme" is left
// for the theme.
constexpr SV kNavBlock[] = {"theme", "figure"};
constexpr SV kNavShow[] = {"show", "open", "bring", "reveal", "expand", "unhide", "display"};
constexpr SV kNavHide[] = {"hide", "close", "dismiss", "collapse", "minimize"};
constexpr SV kToggle[] = {"flip", "toggle", "switch"};
constexpr SV kDark[] = {"dark", "darker", "night", "black"};
constexpr SV kLight[] = {"day", "light", "white", "bright", "lighter", "brighter"};
constexpr SV kModeWords[] = {"mode",   "theme",  "modes",   "color",      "themes",    "colors",
                             "colour", "scheme", "colours", "background", "appearance"};
constexpr SV kThemeVerbs[] = {"go",   "use",    "set",    "put",    "turn",   "make",
                              "flip", "switch", "change", "toggle", "enable", "activate"};
// These turn the named theme round in read_theme, so "leave dark mode" asks for the light one.
constexpr SV kOffWords[] = {"off", "exit", "leave", "disable", "deactivate"};
constexpr SV kAboutPhrases[] = {"about",
                                "about box",
                                "show about",
                                "open about",
                                "about the app",
                                "about this app",
                                "show the about box",
                                "open the about box",
                                "show about this app"};
// What these close depends on the screen. read_close tries an enlarged figure or the About box
// first, then, for "back" and "go back" only, the page above, and for the others the banner.
constexpr SV kOverlayPhrases[] = {"esc",
                                  "done",
                                  "back",
                                  "close",
                                  "escape",
                                  "dismiss",
                                  "go back",
                                  "close it",
                                  "close this",
                                  "close that",
                                  "dismiss it",
                                  "normal size",
                                  "close about",
                                  "back to normal",
                                  "shrink it back",
                                  "make it normal",
                                  "close the plot",
                                  "exit fullscreen",
                                  "close the popup",
                                  "close the image",
                                  "close the graph",
                                  "close the figure",
                                  "exit full screen",
                                  "close the picture",
                                  "leave full screen",
                                  "close the about box",
                                  "close the enlarged figure",
                                  "never mind"};
// Phrases that name the banner itself. read_close sends them to the banner even when a figure is
// enlarged, unlike a bare "close".
constexpr SV kBannerPhrases[] = {"hide the banner",    "close the banner",   "hide the reading",
                                 "close the reading",  "close the message",  "close the question",
                                 "dismiss the banner", "dismiss the message"};
// A final " again" or " now" need not be listed for each phrase, since read_reset_or_compute
// strips it. The phrase must match as a whole, so "solve" is taken here and "solve for t" is not.
constexpr SV kComputePhrases[] = {"go",
                                  "run",
                                  "solve",
                                  "run it",
                                  "compute",
                                  "refresh",
                                  "solve it",
                                  "evaluate",
                                  "recompute",
                                  "calculate",
                                  "compute it",
                                  "solve this",
                                  "recalculate",
                                  "evaluate it",
                                  "work it out",
                                  "do the math",
                                  "compute now",
                                  "compute this",
                                  "calculate it",
                                  "compute again",
                                  "calculate now",
                                  "calculate this",
                                  "calculate again",
                                  "update the answer",
                                  "compute the answer",
                                  "run the computation",
                                  "calculate the answer",
                                  "recompute it",
                                  "recalculate it",
                                  "compute the result",
                                  "calculate the result"};
constexpr SV kResetPhrases[] = {"undo",
                                "reset",
                                "revert",
                                "restore",
                                "reset it",
                                "undo that",
                                "start over",
                                "default values",
                                "undo my changes",
                                "original values",
                                "reset everything",
                                "reset the inputs",
                                "reset the values",
                                "reset to default",
                                "the default values",
                                "restore the example",
                                "restore the defaults",
                                "put the example back",
                                "reset to the defaults",
                                "use the worked example",
                                "use the original values",
                                "restore the worked example",
                                "back to the worked example",
                                "reset to the worked example",
                                "go back to the worked example",
                                "reset the example",
                                "reset to example",
                                "use the example",
                                "reset to the example",
                                "back to the example",
                                "go back to the example",
                                "restore the example values",
                                "use the example values"};
// Adding or removing a phrase in either list stops the build until the count here is changed with
// it.
static_assert(std::size(kComputePhrases) == 31 && std::size(kResetPhrases) == 33);
// These match only as whole clauses, so "why" alone opens the explanation while "why is the sky
// blue" stays free for another reader.
constexpr SV kExplainTab[] = {"why",
                              "explain",
                              "explain it",
                              "explanation",
                              "explain this",
                              "what this means",
                              "what does it mean",
                              "explain the answer",
                              "what does this mean",
                              "show the explanation",
                              "show what this means",
                              "show me the explanation",
                              "what does the answer mean"};
constexpr SV kInputsTab[] = {"inputs",      "the inputs",      "inputs tab",
                             "show inputs", "show the inputs", "show me the inputs"};
constexpr SV kFiguresTab[] = {"figures",          "the figures",        "figures tab",
                              "show figures",     "show the plots",     "show the graphs",
                              "show the figures", "show me the figures"};

// Shared by read_reset_or_compute and read_tab, which give it once they have recognised the phrase
// but the view is not a capability.
const std::string kNoCapability = "no capability is open (open one first)";

}  // namespace

// ---------------------------------------------------------------------------
// [help, refusal, quit]
// ---------------------------------------------------------------------------

ReaderOutcome read_help(std::span<const Word> clause) {
    // The reply is text to say and not a refusal: asking for help counts as a command that was
    // understood.
    if (!clause_is(clause, kHelpPhrases)) return NotMine{};
    return say(std::string(kHelpText));
}

// One listed word anywhere is enough, whatever stands around it, so "print the answer" is refused
// as a whole. The first hit in sentence order is the one named.
ReaderOutcome refusal_reply(std::span<const Word> words) {
    // The test uses the lower-case form but the message quotes the word as typed: "Email the
    // answer" is answered with "Email" in quotes.
    for (const Word& w : words)
        if (is_one_of(w.lower, kRefusals))
            return Message{"\"" + w.text +
                           "\" is not something this app does: it computes and shows, offline, "
                           "and changes nothing on the computer. " +
                           std::string(kHelpText)};
    return NotMine{};
}

ReaderOutcome read_quit(std::span<const Word> clause) {
    // Quit is a step of the run, like Screenshot and Wait, and not an action of the window such as
    // Home or Theme.
    if (!clause_is(clause, kQuitPhrases)) return NotMine{};
    return one(step::kind::Quit{});
}

// ---------------------------------------------------------------------------
// [home, navigation, theme]
// ---------------------------------------------------------------------------

ReaderOutcome read_home(std::span<const Word> words) {
    // Two tests work together: one word must name the home page, and no word may fall outside
    // kHomeB. "take me back to the start" passes both; "show the main formula" has "main" but
    // fails on "formula", so it stays free for other readers.
    if (!has_any(words, kHomeA)) return NotMine{};
    for (const Word& w : words)
        if (!is_one_of(w.lower, kHomeB)) return NotMine{};
    // "start" alone passes both tests above but does not say where to go, so it is given up;
    // "home" alone is accepted.
    if (words.size() == 1 && words[0].lower == "start") return NotMine{};
    return one(action::kind::Home{});
}

ReaderOutcome read_nav(std::span<const Word> words) {
    // The navigation word alone is not enough: "menu" without a verb from one of the three verb
    // lists ends as NotMine.
    if (!has_any(words, kNavWords) || has_any(words, kNavBlock)) return NotMine{};
    // Show and hide are worked out together because a clause may hold words of both kinds. Then
    // neither side wins, and only a word such as "toggle" still gives an action.
    bool show = has_any(words, kNavShow), hide = has_any(words, kNavHide);
    if (hide && !show) return one(action::kind::Nav{action::ShowHide::Hide});
    if (show && !hide) return one(action::kind::Nav{action::ShowHide::Show});
    if (has_any(words, kToggle)) return one(action::kind::Nav{action::ShowHide::Toggle});
    return NotMine{};
}

ReaderOutcome read_theme(std::span<const Word> words) {
    // Dark and light are kept apart from the mode words and the verbs because their combination
    // decides: exactly one theme named picks it, none named can only toggle, and both named gives
    // NotMine.
    bool dark = has_any(words, kDark), light = has_any(words, kLight);
    bool mode = has_any(words, kModeWords), verb = has_any(words, kThemeVerbs);
    // A number sets a value ("set the speed of light to 5"), never the theme.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (read_number_at(words, i)) return NotMine{};
    // True when exactly one of the two themes is named.
    if (dark != light) {
        // "light" and "black" are common in science sentences, so without a mode word or a verb
        // only a clause of one or two words counts. "dark" is taken; "why is light fast" has four
        // words and is not.
        if (!mode && !verb && words.size() > 2) return NotMine{};
        bool off = has_any(words, kOffWords);
        // An "off" word inverts the choice. "dark mode" gives true and false, so dark; "turn off
        // dark mode" gives true and true, so light; "disable light mode" gives false and true, so
        // dark.
        bool to_dark = dark != off;
        return one(
            action::kind::Theme{to_dark ? action::ThemeChoice::Dark : action::ThemeChoice::Light});
    }
    // "other theme" has no verb, so these words stand in for one in the toggle test below.
    static constexpr SV kOther[] = {"opposite", "other"};
    static constexpr SV kGraph[] = {"graph", "figure"};
    // With no theme named, "change the theme" switches to the opposite one. "change the graph
    // color" also has a mode word and a verb, and only the kGraph test keeps it from switching the
    // whole window.
    if (!dark && !light && mode && (verb || has_any(words, kOther)) && !has_any(words, kGraph))
        return one(action::kind::Theme{action::ThemeChoice::Toggle});
    return NotMine{};
}

// ---------------------------------------------------------------------------
// [about, version, copy]
// ---------------------------------------------------------------------------

ReaderOutcome read_about(std::span<const Word> clause) {
    // Whole phrases only, since "about" is common inside questions: "tell me about entropy" must
    // not open the box.
    if (!clause_is(clause, kAboutPhrases)) return NotMine{};
    return one(action::kind::About{});
}

ReaderOutcome read_version(std::span<const Word> words, const ScreenContext& context) {
    static constexpr SV kVersion[] = {"version"};
    static constexpr SV kAsk[] = {"which", "what", "show", "tell"};
    // "version" counts with an asking word beside it ("which version is this") or as the whole
    // clause. Any other clause with the word is left alone.
    bool asked = has_any(words, kVersion) && has_any(words, kAsk);
    if (!asked && joined_lower(words) != "version") return NotMine{};
    return say("This is VELNOR " + context.version + ".");
}

// The word "copy" claims the clause wherever it stands, and the other words are not read. Outside
// a capability the result is a message and not NotMine, so the user learns what is needed first.
ReaderOutcome read_copy(std::span<const Word> words, const ScreenContext& context) {
    static constexpr SV kCopy[] = {"copy"};
    if (!has_any(words, kCopy)) return NotMine{};
    if (context.view == "capability") return one(action::kind::CopyAnswer{});
    return Message{"there is no answer to copy (open a capability first)"};
}

// ---------------------------------------------------------------------------
// [screenshot]
// ---------------------------------------------------------------------------

namespace {

// One row of a lookup tried from top to bottom, where the first row sharing a word with the clause
// wins; read_screenshot and read_scroll both use it. The initializer_list does not own its words:
// they live only as long as the row initialised with them, so a row must not be copied out of the
// function that declares it.
struct RegionRow {
    std::initializer_list<SV> words;
    SV region;
};

// `from` is a set of characters, not a sequence: each one found in it becomes `to`. With "_:" and
// a space, "figure:2" becomes "figure 2". The text is taken by value, so the caller's string stays
// as it was.
std::string replace_chars(std::string text, SV from, char to) {
    for (char& c : text)
        if (from.find(c) != SV::npos) c = to;
    return text;
}

}  // namespace

// Works in four stages: is this a request for a picture, which file is named, which words name a
// region, and which region they mean. A clause that passes the first test ends in a step or a
// message, never in NotMine.
ReaderOutcome read_screenshot(std::span<const Word> words, ScreenContext& context) {
    static constexpr SV kTrigger[] = {"capture", "snapshot", "screenshot", "screengrab",
                                      "screenshots"};
    static constexpr SV kPicture[] = {"png", "shot", "photo", "image", "picture"};
    static constexpr SV kGet[] = {"get", "take", "save", "grab", "make"};
    static constexpr SV kShotWords[] = {"screenshot", "screengrab", "snapshot", "capture"};
    static constexpr SV kNotRegion[] = {"called", "named", "of", "as", "to"};
    static constexpr SV kRegionEnd[] = {"called", "named", "as", "to"};
    static constexpr SV kWhole[] = {"app", "all", "whole", "window", "screen", "everything"};
    // Words such as "picture" or "image" count only together with a verb of getting: "save a
    // picture" is a request, "the picture" alone is not.
    if (!has_any(words, kTrigger) && !(has_any(words, kPicture) && has_any(words, kGet)))
        return NotMine{};

    // The first word ending in ".png" is the file. The ending is tested in lower case but the
    // typed form is kept, so "Fig.PNG" is accepted and keeps its capitals.
    std::optional<std::string> file;
    for (const Word& w : words)
        if (w.lower.size() > 3 && w.lower.ends_with(".png")) {
            file = w.text;
            break;
        }

    // Region words are looked for in two places. Right after the shot word, as in "screenshot
    // figures", unless a word like "of" or "as" follows; then after the first "of", which replaces
    // the earlier find.
    std::span<const Word> candidates;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (is_one_of(words[i].lower, kShotWords)) {
            if (i + 1 < words.size() && !is_one_of(words[i + 1].lower, kNotRegion))
                candidates = words.subspan(i + 1);
            break;
        }
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i].lower == "of") {
            candidates = words.subspan(i + 1);
            break;
        }
    // Cuts the candidates at the word that introduces the file name. In "screenshot of the answer
    // as a.png" the candidates are "the answer as a.png" and the region words "the answer";
    // without the cut the file name would be read as part of the region.
    std::size_t end = 0;
    while (end < candidates.size() && !is_one_of(candidates[end].lower, kRegionEnd)) ++end;
    std::span<const Word> region_words = candidates.first(end);

    std::optional<std::string> region;
    // No region words, or a word for the whole window, leaves `region` unset, and the step then
    // carries no region.
    if (!region_words.empty() && !has_any(region_words, kWhole)) {
        // The reference has three outcomes: a message, which is passed on at once; a figure's
        // number; or no particular figure, in which case the table below is searched for another
        // part of the window.
        FigureRef ref = read_figure_ref(region_words, context);
        if (const auto* msg = std::get_if<Message>(&ref)) return *msg;
        if (const auto* n = std::get_if<FigureNumber>(&ref)) {
            // The figure that is enlarged goes by a name of its own. Any other number is written
            // into the name, so figure 2 becomes "figure:2".
            if (context.enlarged_figure && *context.enlarged_figure == n->number)
                region = "enlarged_figure";
            else
                region = "figure:" + std::to_string(n->number);
        } else {
            // Row order matters when words of two rows occur: "the question form" gives "inputs",
            // because that row comes before the one with "question". The row for a bare "figure"
            // depends on the screen: the enlarged figure if there is one, otherwise all of them.
            const RegionRow rows[] = {
                {{"enlarged", "zoomed", "big"}, "enlarged"},
                {{"figures", "graphs", "plots", "charts", "diagrams"}, "figures"},
                {{"answer", "result", "results", "output", "outputs"}, "answer"},
                {{"inputs", "form", "values"}, "inputs"},
                {{"explanation", "meaning", "formula"}, "explanation"},
                {{"navigation", "sidebar", "menu"}, "navigation"},
                {{"search"}, "search_box"},
                {{"question", "banner"}, "reading"},
                {{"figure"}, context.enlarged_figure ? SV("enlarged_figure") : SV("figures")},
            };
            for (const RegionRow& row : rows)
                if (has_any(region_words,
                            std::span<const SV>(row.words.begin(), row.words.size()))) {
                    region = std::string(row.region);
                    break;
                }
            if (!region)
                return Message{"no part of the window is called \"" +
                               join_typed_words(region_words) +
                               "\"; a picture can show the window, the answer, the inputs, the "
                               "figures, one figure or the explanation"};
        }
    }
    // The names in context.rects describe the screen as it was when the picture was taken. Once
    // screen_changed is set they may be out of date, and an empty list says nothing, so in both
    // cases the step is planned without this check. Otherwise a missing "figure:2" gives "the
    // figure 2 is not on screen now".
    if (region && !context.screen_changed && !context.rects.empty() &&
        std::find(context.rects.begin(), context.rects.end(), *region) == context.rects.end())
        return Message{"the " + replace_chars(*region, "_:", ' ') + " is not on screen now"};
    // The default name is built from the region: "figure:2" gives "screenshot-figure-2.png". The
    // colon has to go because Windows does not allow it in file names.
    if (!file)
        file =
            region ? "screenshot-" + replace_chars(*region, ":_", '-') + ".png" : "screenshot.png";
    return one(step::kind::Screenshot{*file, region});
}

// ---------------------------------------------------------------------------
// [close and back]
// ---------------------------------------------------------------------------

ReaderOutcome read_close(std::span<const Word> clause, const ScreenContext& context) {
    // Order decides here. Anything lying over the page is closed before "back" is read as a move
    // between pages, so "go back" with a figure enlarged shuts the figure and stays on the page. A
    // second "go back" then leaves the page.
    std::string text = joined_lower(clause);
    if (is_one_of(text, kOverlayPhrases)) {
        if (context.enlarged_figure || context.about_shown) return one(action::kind::Close{});
        // "back" climbs one level: from a capability to the model it belongs to, and from a model
        // to the home page.
        if (text == "back" || text == "go back") {
            if (context.view == "model") return one(action::kind::Home{});
            if (context.view == "capability" && context.model)
                return one(action::kind::Open{*context.model, std::nullopt});
            return say("This is the home page already.");
        }
        if (context.banner_shown) return one(action::kind::CloseReading{});
        return Message{"nothing to close: no figure is enlarged and the About box is not open"};
    }
    // Reached only by phrases outside the overlay list. The message tells the user that the phrase
    // was understood but there was nothing to close.
    if (is_one_of(text, kBannerPhrases)) {
        if (context.banner_shown) return one(action::kind::CloseReading{});
        return Message{"no question's banner is on screen"};
    }
    return NotMine{};
}

// ---------------------------------------------------------------------------
// [compute and reset]
// ---------------------------------------------------------------------------

ReaderOutcome read_reset_or_compute(std::span<const Word> words, SV view) {
    // The tails are cut before either phrase list is tried, so they work for resets too: "reset
    // now" becomes "reset". Phrases listed with their tail, such as "compute again", are left
    // whole.
    std::string text = joined_lower(words);
    // "compute it again" is "compute it", "calculate it now" is "calculate
    // it": a final "again" or "now" adds nothing.
    for (SV tail : {SV(" again"), SV(" now")})
        if (text.ends_with(tail) && !is_one_of(text, kComputePhrases))
            text.erase(text.size() - tail.size());
    // The phrase is recognised before the view is looked at. "reset" on the home page thus gets
    // the message that no capability is open; testing the view first with NotMine would lose that
    // reason.
    std::optional<step::Kind> kind;
    if (is_one_of(text, kComputePhrases))
        kind = action::kind::Compute{};
    else if (is_one_of(text, kResetPhrases))
        kind = action::kind::Reset{};
    else
        return NotMine{};
    if (view != "capability") return Message{kNoCapability};
    return one(std::move(*kind));
}

// ---------------------------------------------------------------------------
// [tabs and waits]
// ---------------------------------------------------------------------------

// "go to the explanation tab", "switch to the figures tab", "open the inputs
// tab": a verb of going or showing, or the word "tab", and one tab word.
std::optional<action::TabPart> tab_named(std::span<const Word> words) {
    // The first matching phrase wins, so a longer one must stand before its own beginning. Were
    // "show" ahead of "show me", "show me the plots" would leave "me" over, which is neither a
    // filler nor a tab word, and the clause would be turned down.
    static constexpr SV kVerbs[] = {"go to",   "switch to", "take me to", "jump to",  "show me",
                                    "show",    "open",      "view",       "display",  "bring up",
                                    "back to", "see",       "go back to", "return to"};
    // Fillers that are skipped wherever they stand after the verb. Any word outside this list and
    // kTabWords rejects the clause.
    static constexpr SV kAround[] = {"the", "tab", "tabs", "page", "section", "panel", "part"};
    struct TabWord {
        SV word;
        action::TabPart tab;
    };
    static constexpr TabWord kTabWords[] = {
        {"explanation", action::TabPart::Explanation}, {"meaning", action::TabPart::Explanation},
        {"inputs", action::TabPart::Inputs},           {"form", action::TabPart::Inputs},
        {"figures", action::TabPart::Figures},         {"plots", action::TabPart::Figures},
        {"graphs", action::TabPart::Figures},          {"charts", action::TabPart::Figures},
    };
    std::size_t verb = 0;
    for (SV phrase : kVerbs)
        if (starts_with_phrase(words, phrase)) {
            // The number of words in the phrase is its spaces plus one: "go back to" has two
            // spaces, so three words are skipped below.
            verb = static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
            break;
        }
    static constexpr SV kTab[] = {"tab", "tabs"};
    // A tab word alone is not enough: "plots" without a verb or the word "tab" could mean
    // something else.
    if (verb == 0 && !has_any(words, kTab)) return std::nullopt;
    std::optional<action::TabPart> tab;
    // Every word left must be a filler or the single tab word. "open the form section" gives the
    // inputs, "open the form of entropy" fails on "of", and "open the tab" finds no tab word and
    // returns empty.
    for (const Word& w : words.subspan(verb)) {
        if (is_one_of(w.lower, kAround)) continue;
        auto row = std::find_if(std::begin(kTabWords), std::end(kTabWords),
                                [&](const TabWord& t) { return t.word == w.lower; });
        // A second tab word ends the search even if it means the same tab, as in "show plots
        // graphs".
        if (row == std::end(kTabWords) || tab) return std::nullopt;
        tab = row->tab;
    }
    return tab;
}

ReaderOutcome read_tab(std::span<const Word> words, const ScreenContext& context) {
    std::optional<action::TabPart> tab;
    // The fixed phrases come first because many of them, such as "why" or "what does it mean",
    // hold no verb or tab word that tab_named could use.
    if (clause_is(words, kExplainTab))
        tab = action::TabPart::Explanation;
    else if (clause_is(words, kInputsTab))
        tab = action::TabPart::Inputs;
    else if (clause_is(words, kFiguresTab))
        tab = action::TabPart::Figures;
    else
        tab = tab_named(words);
    if (!tab) return NotMine{};
    // Checked only after a tab was recognised, so unrelated clauses still pass on as NotMine on
    // other pages.
    if (context.view != "capability") return Message{kNoCapability};
    CommandPlan plan = one(action::kind::Tab{*tab});
    // Opening the explanation also says its text when the picture of the screen holds one; without
    // it the plan only changes the tab.
    if (*tab == action::TabPart::Explanation && context.explanation)
        plan.say = *context.explanation;
    return plan;
}

ReaderOutcome read_wait(std::span<const Word> words) {
    static constexpr SV kWait[] = {"pause", "wait", "hold"};
    if (!has_any(words, kWait)) return NotMine{};
    // Without a length the wait lasts until the work is done: "wait" alone, or a clause with
    // "until done".
    if (words.size() == 1 || phrase_position(words, "until done") ||
        phrase_position(words, "until it is done"))
        return one(step::kind::WaitIdle{});
    std::optional<NumberPhrase> number;
    // Takes the first number in the clause and stops there. A clause with a wait word but no
    // number, such as "hold the temperature", is left to other readers.
    for (std::size_t i = 0; i < words.size() && !number; ++i) number = read_number_at(words, i);
    if (!number) return NotMine{};
    double ms = 0.0;
    // A bare number means seconds: "wait 2" is 2000 ms and "wait 2 min" is 120000 ms. A unit that
    // is not one of these four times makes the clause NotMine, so "hold 3 V" is no wait.
    if (!number->unit || *number->unit == "s")
        ms = number->value * 1000.0;
    else if (*number->unit == "ms")
        ms = number->value;
    else if (*number->unit == "min")
        ms = number->value * 60000.0;
    else if (*number->unit == "h")
        ms = number->value * 3600000.0;
    else
        return NotMine{};
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    // Ten minutes exactly passes (600000 ms); "wait 1 h" is 3600000 ms and is refused. The test
    // must come before the cast below, since converting a negative or too large double to an
    // unsigned integer is undefined.
    if (!(ms >= 0.0 && ms <= 600000.0)) return Message{"a wait is at most 10 minutes"};
    return one(step::kind::Wait{static_cast<std::uint64_t>(std::round(ms))});
}

// ---------------------------------------------------------------------------
// [scroll and resize]
// ---------------------------------------------------------------------------

ReaderOutcome read_scroll(std::span<const Word> words, SV view) {
    static constexpr SV kScroll[] = {"scroll"};
    // "page down" and "page up" count only at the start of the clause, while "scroll" may stand
    // anywhere.
    if (!has_any(words, kScroll) && !starts_with_phrase(words, "page down") &&
        !starts_with_phrase(words, "page up"))
        return NotMine{};
    static constexpr SV kTop[] = {"beginning", "start", "top"};
    static constexpr SV kBottom[] = {"end", "bottom"};
    static constexpr SV kUp[] = {"up"};
    // Down by 300 points is what remains when no other direction is named, so "down" itself is not
    // looked for. Top and bottom are tested before up, so "scroll up to the top" goes all the way.
    action::ScrollAmount amount = action::Points{300.0f};
    if (has_any(words, kTop))
        amount = action::Top{};
    else if (has_any(words, kBottom))
        amount = action::Bottom{};
    else if (has_any(words, kUp))
        amount = action::Points{-300.0f};
    // The plural matters: "models" means the home page with its cards, "model" the page of one
    // model. The first row that matches wins, as in read_screenshot.
    const RegionRow rows[] = {
        {{"sidebar", "menu", "list", "navigation"}, "navigation"},
        {{"form", "inputs"}, "inputs"},
        {{"answer", "result"}, "answer"},
        {{"meaning", "explanation"}, "explanation"},
        {{"models", "cards", "home"}, "home"},
        {{"topics", "capabilities", "model"}, "model"},
    };
    std::string region;
    for (const RegionRow& row : rows)
        if (has_any(words, std::span<const SV>(row.words.begin(), row.words.size()))) {
            region = std::string(row.region);
            break;
        }
    // With no region named, the page on screen decides; any view other than the model or home page
    // scrolls the inputs.
    if (region.empty()) region = view == "model" ? "model" : view == "home" ? "home" : "inputs";
    return one(action::kind::Scroll{region, amount});
}

namespace {

// A 32-bit float written as a plain number.
std::optional<float> read_f32(SV text) {
    // strtof by itself would also take "inf", "nan", hexadecimal and leading spaces, so the text
    // has to pass as a plain number first.
    if (!is_number_text(text)) return std::nullopt;
    // strtof needs a terminating zero, which a string_view does not promise, hence the copy.
    std::string s(text);
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // The whole text must have been read. A value too large for a float comes back as infinity and
    // is left for the range test in read_resize.
    if (end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

// to_chars without a format writes the fewest digits that read back as the same float, so 800 is
// shown as "800" and not "800.000000". The buffer is larger than any float needs in this form; no
// terminating zero is written, so the string ends at r.ptr.
std::string shortest(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

ReaderOutcome read_resize(std::span<const Word> words) {
    static constexpr SV kSize[] = {"size", "resize", "window"};
    static constexpr SV kBy[] = {"by", "x"};
    if (!has_any(words, kSize)) return NotMine{};
    // Collects the words that are numbers in full, in the order typed; the first is the width and
    // the second the height.
    std::vector<float> numbers;
    for (const Word& w : words)
        if (auto v = read_f32(w.lower)) numbers.push_back(*v);
    // Exactly two numbers and a "by" or "x" are needed. "set the size to 5" has one number, so it
    // stays free for the reader that sets inputs.
    if (numbers.size() != 2 || !has_any(words, kBy)) return NotMine{};
    // The window's own size rule, as the "resize" action line applies it.
    float width = numbers[0], height = numbers[1];
    // Both ends are allowed, so 640 by 480 passes. "resize to 600 by 400" gives "600x400: the
    // window is between 640x480 and 7680x4320". The negated form refuses a NaN as well, and an
    // infinity fails the upper bound.
    if (!(width >= 640.0f && width <= 7680.0f && height >= 480.0f && height <= 4320.0f))
        return Message{shortest(width) + "x" + shortest(height) +
                       ": the window is between 640x480 and 7680x4320"};
    return one(action::kind::Resize{width, height});
}

}  // namespace intent
