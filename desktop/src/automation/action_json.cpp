// JSON steps.
#include "automation/action_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>

#include "base/text.h"
#include "base/utf8.h"
#include "record/video_name.h"

namespace action {

namespace {

// A JSON number written as digits only (JSON numbers carry no "+"), fitting
// 64 bits; none for anything else.
std::optional<std::uint64_t> json_whole(const json::Value* v) {
    if (v == nullptr || !v->is_number()) return std::nullopt;
    const std::string& t = v->number_text();
    if (t.empty()) return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t n = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return n;
}

// A JSON number that reads as a finite number from 0 to 600, as a 32-bit
// float; none for anything else.
std::optional<float> json_seconds(const json::Value& v) {
    if (!v.is_number()) return std::nullopt;
    std::optional<double> d = v.to_f64();
    if (!d || !std::isfinite(*d) || *d < 0.0 || *d > 600.0) return std::nullopt;
    return static_cast<float>(*d);
}

// The shortest decimal text that reads back to the double.
std::string shortest(double d) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
    if (ec != std::errc()) return "0";
    return std::string(buf, p);
}

Read<Kind> kind_of_line(const std::string& line) {
    Read<Action> a = parse_action_text(line);
    if (!a.ok()) return vn::Err{std::move(a).error()};
    return std::move(a).value().kind;
}

// What a table row reads: the step object and the seconds of step 6 (read
// only for the rows that take seconds).
struct Step {
    const json::Value& obj;
    std::optional<float> seconds;
};

using StepReader = Read<Kind> (*)(const Step&);

Read<Kind> need(std::string message) { return vn::Err{std::move(message)}; }

template <bool Run>
Read<Kind> read_do(const Step& s) {
    auto text = keep_nonblank(json_text(s.obj, {"text", "sentence", "file"}));
    if (!text) return need("intent needs \"text\"");
    bool run = Run;
    if constexpr (Run) {
        const json::Value* r = s.obj.find("run");
        if (r != nullptr && r->is_bool()) run = r->as_bool();
    }
    return Kind(kind::Do{std::move(*text), run});
}

Read<Kind> read_ask(const Step& s) {
    auto q = keep_nonblank(json_text(s.obj, {"question", "text"}));
    if (!q) return need("ask needs \"question\"");
    return Kind(kind::Ask{std::move(*q)});
}

Read<Kind> read_set(const Step& s) {
    auto input = json_text(s.obj, {"input", "symbol"});
    if (!input) return need("set needs \"input\"");
    auto value = json_text(s.obj, {"value"});
    if (!value) return need("set needs \"value\"");
    return Kind(kind::Set{std::move(*input), std::move(*value), json_text(s.obj, {"unit"})});
}

Read<Kind> read_find(const Step& s) {
    auto sym = json_text(s.obj, {"symbol", "input"});
    if (!sym) return need("find needs \"symbol\"");
    return Kind(kind::Find{std::move(*sym)});
}

Read<Kind> read_open(const Step& s) {
    if (auto model = json_text(s.obj, {"model"})) {
        auto cap = json_text(s.obj, {"capability"});
        if (cap && cap->empty()) cap.reset();
        return Kind(kind::Open{std::move(*model), std::move(cap)});
    }
    if (auto path = json_text(s.obj, {"path"})) return kind_of_line("open " + *path);
    return need("open needs \"model\" (and \"capability\") or \"path\"");
}

Read<Kind> read_search(const Step& s) {
    return Kind(kind::Search{json_text(s.obj, {"text", "query"}).value_or(std::string())});
}

Read<Kind> read_choose(const Step& s) {
    auto n = json_whole(s.obj.find("index"));
    if (!n || *n == 0) return need("choose needs \"index\" (from 1)");
    return Kind(kind::Choose{*n});
}

template <class K>
Read<Kind> read_target(const Step& s) {
    ItemRef target;
    VN_TRY(target, json_item_ref(s.obj));
    return Kind(K{std::move(target)});
}

Read<Kind> read_tab(const Step& s) {
    TabPart tab{};
    VN_TRY(tab, read_tab_part(json_text(s.obj, {"tab", "name"}).value_or(std::string())));
    return Kind(kind::Tab{tab});
}

Read<Kind> read_theme_step(const Step& s) {
    ThemeChoice theme{};
    VN_TRY(theme, read_theme(json_text(s.obj, {"theme", "value"}).value_or(std::string())));
    return Kind(kind::Theme{theme});
}

Read<Kind> read_nav(const Step& s) {
    const json::Value* show = s.obj.find("show");
    if (show != nullptr && show->is_bool())
        return Kind(kind::Nav{show->as_bool() ? ShowHide::Show : ShowHide::Hide});
    ShowHide sh{};
    VN_TRY(sh, read_show_hide(json_text(s.obj, {"value"}).value_or(std::string())));
    return Kind(kind::Nav{sh});
}

Read<Kind> read_scroll(const Step& s) {
    auto region_text = json_text(s.obj, {"region"});
    if (!region_text) return need("scroll needs \"region\"");
    std::string region;
    VN_TRY(region, read_scroll_region(*region_text));
    auto amount_text = json_text(s.obj, {"amount", "by"});
    if (!amount_text) return need("scroll needs \"amount\"");
    ScrollAmount amount;
    VN_TRY(amount, read_scroll_amount(*amount_text));
    return Kind(kind::Scroll{std::move(region), amount});
}

Read<Kind> read_resize(const Step& s) {
    const json::Value* w = s.obj.find("width");
    const json::Value* h = s.obj.find("height");
    std::optional<std::string> text;
    if (w != nullptr && h != nullptr && w->is_number() && h->is_number()) {
        std::optional<double> wd = w->to_f64();
        std::optional<double> hd = h->to_f64();
        if (wd && hd && std::isfinite(*wd) && std::isfinite(*hd))
            text = shortest(*wd) + "x" + shortest(*hd);
    }
    if (!text) text = json_text(s.obj, {"size"});
    if (!text) return need("resize needs \"width\" and \"height\" or \"size\"");
    std::pair<float, float> size;
    VN_TRY(size, read_size(*text));
    return Kind(kind::Resize{size.first, size.second});
}

Read<Kind> read_wait(const Step& s) {
    const json::Value* ms = s.obj.find("ms");
    if (ms != nullptr && ms->is_number()) {
        const std::string& t = ms->number_text();
        bool digits = !t.empty();
        for (char c : t)
            if (c < '0' || c > '9') digits = false;
        if (digits) {
            // Digits that overflow 64 bits are far beyond the limit too.
            auto n = json_whole(ms);
            if (!n || *n > 600000) return need("wait at most 600000 ms");
            return Kind(kind::Wait{*n});
        }
    }
    return Kind(kind::WaitIdle{});
}

Read<Kind> read_screenshot(const Step& s) {
    auto file = json_text(s.obj, {"file", "path"});
    if (!file || file->empty()) return need("screenshot needs \"file\"");
    auto region = json_text(s.obj, {"region"});
    if (region && region->empty()) region.reset();
    return Kind(kind::Screenshot{std::move(*file), std::move(region)});
}

Read<Kind> read_state(const Step& s) {
    auto file = json_text(s.obj, {"file"});
    if (file && file->empty()) file.reset();
    return Kind(kind::State{std::move(file)});
}

// Called only when "file" gives a text; without one the step falls back to
// the action line.
Read<Kind> read_record(const Step& s) {
    std::string file = json_text(s.obj, {"file"}).value_or(std::string());
    VN_CHECK(video_name::check(file));
    std::optional<std::uint32_t> fps;
    if (const json::Value* f = s.obj.find("fps")) {
        std::uint32_t v = 0;
        VN_TRY(v, read_fps(json::write(*f)));
        fps = v;
    }
    return Kind(kind::RecordStart{std::move(file), fps});
}

Read<Kind> read_narrate(const Step& s) {
    auto text = keep_nonblank(json_text(s.obj, {"text", "say"}));
    if (!text) return need("narrate needs \"text\"");
    std::optional<std::string> caption;
    if (const json::Value* c = s.obj.find("caption")) {
        if (c->is_bool()) {
            if (c->as_bool()) caption = *text;
        } else if (c->is_string()) {
            caption = c->as_string();
        } else if (!c->is_null()) {
            return need("\"caption\" is true, false or a text");
        }
    }
    const json::Value* b = s.obj.find("block");
    bool block = b != nullptr && b->is_bool() && b->as_bool();
    return Kind(kind::Narrate{std::move(*text), std::move(caption), block});
}

Read<Kind> read_chapter(const Step& s) {
    auto title = keep_nonblank(json_text(s.obj, {"title", "text"}));
    if (!title) return need("chapter needs \"title\"");
    return Kind(kind::Chapter{std::move(*title)});
}

Read<Kind> read_caption(const Step& s) {
    return Kind(
        kind::Caption{json_text(s.obj, {"text", "file"}).value_or(std::string()), s.seconds});
}

Read<Kind> read_zoom(const Step& s) {
    return Kind(kind::Zoom{keep_zoom_region(json_text(s.obj, {"region"})), s.seconds});
}

Read<Kind> read_highlight(const Step& s) {
    auto region = json_text(s.obj, {"region"});
    if (!region) return need("highlight needs \"region\"");
    return Kind(kind::Highlight{std::move(*region), s.seconds});
}

Read<Kind> read_title(const Step& s) {
    auto title = keep_nonblank(json_text(s.obj, {"title", "text"}));
    if (!title) return need("title needs \"title\"");
    std::optional<std::string> chapter = *title;
    if (const json::Value* c = s.obj.find("chapter")) {
        if (c->is_null() || (c->is_bool() && !c->as_bool())) {
            chapter.reset();
        } else if (c->is_string()) {
            chapter = c->as_string();
        } else if (!c->is_bool()) {
            return need("\"chapter\" is a title, or false");
        }
    }
    std::string subtitle = json_text(s.obj, {"subtitle", "sub"}).value_or(std::string());
    auto narrate = keep_nonblank(json_text(s.obj, {"narrate", "say"}));
    return Kind(kind::Title{std::move(*title), std::move(subtitle), std::move(narrate),
                            std::move(chapter), s.seconds});
}

struct Row {
    std::string_view name;
    StepReader read;
    bool seconds;  // reads "seconds"/"secs" before anything else
};

constexpr Row kRows[] = {
    {"do", read_do<true>, false},
    {"intent", read_do<true>, false},
    {"plan", read_do<false>, false},
    {"ask", read_ask, false},
    {"set", read_set, false},
    {"find", read_find, false},
    {"open", read_open, false},
    {"search", read_search, false},
    {"choose", read_choose, false},
    {"figure", read_target<kind::ShowFigure>, false},
    {"enlarge", read_target<kind::Enlarge>, false},
    {"reading", read_target<kind::OpenReading>, false},
    {"tab", read_tab, false},
    {"theme", read_theme_step, false},
    {"nav", read_nav, false},
    {"navigation", read_nav, false},
    {"toggle nav", read_nav, false},
    {"scroll", read_scroll, false},
    {"resize", read_resize, false},
    {"wait", read_wait, false},
    {"screenshot", read_screenshot, false},
    {"state", read_state, false},
    {"record", read_record, false},
    {"record start", read_record, false},
    {"say", read_narrate, false},
    {"narrate", read_narrate, false},
    {"chapter", read_chapter, false},
    {"caption", read_caption, true},
    {"zoom", read_zoom, true},
    {"highlight", read_highlight, true},
    {"title", read_title, true},
};

const Row* find_row(std::string_view name) {
    for (const Row& r : kRows)
        if (r.name == name) return &r;
    return nullptr;
}

Read<Kind> read_object_kind(const json::Value& obj, const std::string& name) {
    const Row* row = find_row(name);
    bool record_without_file =
        (name == "record" || name == "record start") && !json_text(obj, {"file"}).has_value();
    if (row == nullptr || record_without_file) {
        std::string line = name;
        if (auto args = json_text(obj, {"text", "args"})) line += " " + *args;
        return kind_of_line(line);
    }
    std::optional<float> seconds;
    if (row->seconds) {
        const json::Value* v = obj.find("seconds");
        if (v == nullptr) v = obj.find("secs");
        if (v != nullptr) {
            seconds = json_seconds(*v);
            if (!seconds) return need("\"seconds\" is 0 to 600");
        }
    }
    return row->read(Step{obj, seconds});
}

}  // namespace

std::optional<std::string> json_text(const json::Value& object,
                                     std::initializer_list<std::string_view> keys) {
    if (!object.is_object()) return std::nullopt;
    for (std::string_view key : keys) {
        const json::Value* v = object.find(key);
        if (v == nullptr) continue;
        switch (v->kind()) {
        case json::Kind::String:
            return v->as_string();
        case json::Kind::Number:
            return v->number_text();
        case json::Kind::Bool:
            return std::string(v->as_bool() ? "true" : "false");
        case json::Kind::Null:
        case json::Kind::Array:
        case json::Kind::Object:
            break;
        }
    }
    return std::nullopt;
}

std::optional<std::string> keep_nonblank(std::optional<std::string> text) {
    if (!text || utf8::trim_white_space(*text).empty()) return std::nullopt;
    return text;
}

std::optional<std::string> keep_zoom_region(std::optional<std::string> text) {
    if (!text || text->empty() || *text == "out") return std::nullopt;
    return text;
}

Read<ItemRef> json_item_ref(const json::Value& object) {
    for (std::string_view key : {std::string_view("index"), std::string_view("number")}) {
        const json::Value* v = object.find(key);
        if (v == nullptr) continue;
        auto n = json_whole(v);
        if (!n || *n == 0) return vn::Err{action::quoted(key) + " is a whole number from 1"};
        return ItemRef(ByNumber{*n});
    }
    if (auto text = json_text(object, {"title", "name", "text"})) return read_item_ref(*text);
    return vn::Err{std::string("give \"index\" (from 1) or \"title\"")};
}

Read<Action> parse_action_json(const json::Value& step) {
    if (step.is_string()) return parse_action_text(step.as_string());
    if (!step.is_object())
        return vn::Err{std::string("an action is a string or an object {\"action\": ...}")};
    const json::Value* w = step.find("wait");
    bool wait = !(w != nullptr && w->is_bool() && !w->as_bool());
    auto name = json_text(step, {"action"});
    if (!name) return vn::Err{std::string("the object has no \"action\"")};
    Kind k;
    VN_TRY(k, read_object_kind(step, text::ascii_lower(*name)));
    std::optional<float> hold;
    if (const json::Value* h = step.find("hold")) {
        hold = json_seconds(*h);
        if (!hold) return vn::Err{std::string("\"hold\" is seconds of video, 0 to 600")};
    }
    if (std::holds_alternative<kind::WaitIdle>(k) || std::holds_alternative<kind::Screenshot>(k))
        wait = true;
    return Action{std::move(k), hold, wait};
}

std::vector<std::string> actions_to_texts(const std::vector<Action>& actions) {
    std::vector<std::string> out;
    out.reserve(actions.size());
    for (const Action& a : actions) out.push_back(action_to_text(a));
    return out;
}

}  // namespace action
