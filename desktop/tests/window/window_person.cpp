/*
 * Runs the program's window on the calling thread while a second thread plays a person who sends
 * it X input and reads back what it shows. The two meet in a Published record guarded by one
 * mutex: the window's hooks fill it on each frame, and Person waits on its condition variable. A
 * snapshot is made on request, by raising asked and waiting until served catches up. Input is
 * checked the same way: the count of taken events is read first, the input is sent, then the count
 * must rise. Failures are collected as text and the walk goes on, so callers look at the returned
 * values.
 */
#include "window_person.h"

#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/app_create.h"
#include "app/app_steps.h"
#include "app/app_update.h"
#include "app/main.h"
#include "automation/automation_port.h"
#include "automation/snapshot.h"
#include "bridge/data.h"
#include "bridge/search.h"
#include "platform/event_log.h"
#include "platform/png.h"
#include "screen_grab.h"
#include "state/app_workers.h"
#include "ui/app_fonts.h"
#include "ui/app_screens.h"

namespace window_person {

using namespace std::chrono_literals;
using json::Value;

namespace {

// A tooltip window drawn in this frame.
bool tooltip_shown() {
    // ImGui keeps windows in this list after they are no longer shown, so the flag alone would
    // also find an old tooltip. Active is set for windows submitted in the current frame, which is
    // why update calls this after the interface has been built.
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if ((w->Flags & ImGuiWindowFlags_Tooltip) && w->Active) return true;
    return false;
}

// The application of the program's window run (app::create_app's steps)
// with its frames published.
window::Application watched_app(const WindowRun& run, window::Gui& gui,
                                std::shared_ptr<Published> pub) {
    app::set_log_sink([](std::string_view line) { event_log::log_line(line); });
    // The ImGui calls further down, in update and in tooltip_shown, work on the current context,
    // so it is set before anything else touches ImGui.
    ImGui::SetCurrentContext(gui.imgui);
    app::install_fonts(gui.imgui);
    app::apply_theme(gui, run.dark);
    vmain::RunOptions opts;
    opts.theme = run.dark ? "dark" : "light";
    opts.open = run.open;
    if (run.scale != 1.0f) gui.port->set_zoom(run.scale);
    auto state = app::initial_state(opts, run.renderer.number, gui);
    // The hooks hold state, shell and pub through shared pointers copied into the lambdas, so
    // these live as long as the Application that is returned, well past the end of this function.
    auto shell = std::make_shared<app::Shell>();
    if (run.automated) state->automated = true;
    window::Application a;
    a.raw_input = [state, pub](window::RawInput& in) {
        app::raw_input_hook(*state, in);
        // Releases are counted and presses are not, so a click, which is a press and a release,
        // adds one. A key with a modifier can add more than one, because the modifier's own
        // release counts too; took() therefore waits for at least its count, not for an exact one.
        std::uint64_t n = 0;
        for (const SDL_Event& e : in.events)
            if (e.type == SDL_MOUSEBUTTONUP || e.type == SDL_KEYUP || e.type == SDL_MOUSEWHEEL) ++n;
        std::lock_guard<std::mutex> hold(pub->lock);
        pub->taken += n;
        if (n > 0) pub->taken_frame = pub->frames + 1;  // the frame about to be drawn
    };
    a.update = [state, shell, pub](window::Gui& g) {
        app::update(*state, *shell, g);
        const ImGuiIO& io = ImGui::GetIO();
        std::lock_guard<std::mutex> hold(pub->lock);
        ++pub->frames;
        // Kept from frame 1 and not touched again, so a test can still see what the very first
        // frame showed after later frames have replaced the record.
        if (pub->frames == 1) pub->first_regions = state->screen_record.regions;
        // try_emplace leaves an existing entry alone, so each name keeps the number of the first
        // frame that had it: a region seen in frames 4, 5 and 9 stays at 4.
        for (const auto& [name, r] : state->screen_record.regions)
            pub->first_seen.try_emplace(name, pub->frames);
        // Cleared on every frame, so a figure that is no longer drawn reads as 0 and not as its
        // last width. The index is compared with the number of figures below because it is kept
        // apart from the list it points into.
        pub->enlarged_raster = pub->in_place_raster = 0;
        if (const app::OpenCapability* cap = app::open_capability_of(*state);
            cap && state->enlarged_figure && *state->enlarged_figure < cap->figures.size()) {
            const app::ShownFigure& f = cap->figures[*state->enlarged_figure];
            if (f.enlarged.drawn) pub->enlarged_raster = f.enlarged.width;
            if (f.in_place.drawn) pub->in_place_raster = f.in_place.width;
        }
        pub->pointer_valid = ImGui::IsMousePosValid(&io.MousePos);
        pub->hovered = ImGui::IsAnyItemHovered();
        pub->tooltip = tooltip_shown();
        // One snapshot answers all requests made so far: with served at 3 and asked at 5, this
        // frame sets served to 5. Frames that nobody asked about skip the cost of building one.
        if (pub->served < pub->asked) {
            // The snapshot shows the frame just drawn, as a driven run's
            // snapshot at the start of the next frame does: this frame's
            // record stands as the last one meanwhile.
            std::swap(state->last_screen_record, state->screen_record);
            automation_port::Port port = automation_port::from_gui(g);
            pub->snapshot = automation::state_snapshot(*state, port);
            pub->pixels_per_point = port.pixels_per_point();
            pub->scroll = state->last_screen_record.scroll_offsets;
            // The rows are copied as plain values, with absent optionals turned into an empty
            // string or false, so the person's thread can use them without reaching into the
            // application's state.
            pub->nav.clear();
            for (const app::NavEntry& e : state->last_screen_record.nav_entries)
                pub->nav.push_back(NavRow{e.kind, e.text, e.open.value_or(""),
                                          e.expanded.value_or(false), e.visible, e.rect});
            // Puts the two records back in their places. It has to come after the snapshot, scroll
            // and navigation reads, which all take last_screen_record to be the present frame.
            std::swap(state->last_screen_record, state->screen_record);
            pub->served = pub->asked;
        }
        // Sent on every frame, not just when a snapshot was served, because frames(), took() and
        // wait_quietly() wait for other fields of the same record.
        pub->changed.notify_all();
    };
    a.first_frame_drawn = [pub] {
        std::lock_guard<std::mutex> hold(pub->lock);
        pub->first_frame_drawn = true;
        pub->changed.notify_all();
    };
    return a;
}

// Searches the catalogue from the start and returns the topic of the first capability with this
// key, or an empty string when there is none.
std::string topic_of(const std::string& key) {
    for (const data::IndexModel& m : data::read_catalog())
        for (const data::IndexTopic& t : m.topics)
            for (const data::IndexCap& c : t.caps)
                if (c.key == key) return t.name;
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// Regions of a snapshot
// ---------------------------------------------------------------------------

std::string str(const Value& v) { return v.is_string() ? v.as_string() : std::string(); }

// An idle entry that is not a boolean counts as busy, so wait_idle keeps waiting instead of
// passing on a malformed snapshot.
bool idle(const Value& s) { return s.get("idle").is_bool() && s.get("idle").as_bool(); }

// The four numbers are left, top, width and height in pixels. A missing name or an entry of
// another shape gives no box, while an element that is not a number reads as 0.
std::optional<Box> rect(const Value& snap, const std::string& name) {
    const Value* r = snap.get("rects").find(name);
    if (!r || !r->is_array() || r->items().size() != 4) return std::nullopt;
    const auto v = [&](std::size_t i) { return r->items()[i].to_f64().value_or(0.0); };
    return Box{v(0), v(1), v(2), v(3)};
}

bool has_prefix(const Value& snap, const std::string& prefix) {
    for (const json::Member& m : snap.get("rects").members())
        if (m.key.starts_with(prefix)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// The person at the keyboard
// ---------------------------------------------------------------------------

Person::Person(std::string picture, Published& pub, xtest_input::Driver& x,
               std::vector<std::string>& errors, bool hand_rests)
    : picture_(std::move(picture)), pub_(pub), x_(x), errors_(errors) {
    // Makes the driver's pause last until one more frame is drawn, so it follows the window's own
    // pace and not a fixed time.
    if (hand_rests) x_.set_pause([this] { frames(1); });
}

// Waits for n frames beyond the present count: called at frame 10 with n = 3, it returns once the
// count is 13. A window at rest may draw nothing by itself, so a repaint is requested on each
// pass, at most about 50 ms apart. The lock is released around the request, and by the wait
// itself, so that update can publish.
void Person::frames(int n) {
    std::unique_lock<std::mutex> hold(pub_.lock);
    const std::uint64_t want = pub_.frames + static_cast<std::uint64_t>(n);
    const auto until = std::chrono::steady_clock::now() + kNoFrame;
    while (pub_.frames < want && std::chrono::steady_clock::now() < until) {
        hold.unlock();
        window::request_repaint();
        hold.lock();
        pub_.changed.wait_for(hold, 50ms, [&] { return pub_.frames >= want; });
    }
    if (pub_.frames < want) {
        hold.unlock();
        fail("the window drew no frame for 120 s");
    }
}

// Takes a number by raising asked and waits until served reaches it, so the snapshot comes from a
// frame whose update finished after the call. On a timeout the failure is recorded and the
// snapshot from before is returned.
Value Person::look() {
    std::unique_lock<std::mutex> hold(pub_.lock);
    const std::uint64_t ask = ++pub_.asked;
    const auto until = std::chrono::steady_clock::now() + kNoFrame;
    while (pub_.served < ask && std::chrono::steady_clock::now() < until) {
        hold.unlock();
        window::request_repaint();
        hold.lock();
        pub_.changed.wait_for(hold, 50ms, [&] { return pub_.served >= ask; });
    }
    if (pub_.served < ask) {
        hold.unlock();
        fail("the window drew no frame for 120 s");
        // Taken again because the return below copies the snapshot, which the window's thread may
        // replace while the lock is free.
        hold.lock();
    }
    return pub_.snapshot;
}

std::vector<NavRow> Person::nav() {
    // Called for its effect: it makes the window refill the published rows, which otherwise date
    // from the last request.
    look();
    std::lock_guard<std::mutex> hold(pub_.lock);
    return pub_.nav;
}

std::map<std::string, float> Person::scroll() {
    look();
    std::lock_guard<std::mutex> hold(pub_.lock);
    return pub_.scroll;
}

// Each try asks for a new snapshot and so also makes the window draw. The limit is checked between
// tries, so a look() that runs into its own timeout can overrun it, and a limit of zero fails
// without looking at all.
bool Person::wait_for(const std::function<bool(const Value&)>& done, const std::string& what,
                      std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done(look())) return true;
        std::this_thread::sleep_for(30ms);
    }
    fail("timed out waiting for " + what);
    return false;
}

bool Person::wait_idle(const std::string& what) {
    return wait_for(idle, "the window to settle " + what);
}

// Requests no repaint, unlike the other waits, so it succeeds only if the window draws by itself
// or the condition already holds. The condition runs with the lock held and must not call Person
// methods that take it, such as look() or taken().
bool Person::wait_quietly(const std::function<bool(const Published&)>& done,
                          const std::string& what, std::chrono::seconds limit) {
    std::unique_lock<std::mutex> hold(pub_.lock);
    if (pub_.changed.wait_for(hold, limit, [&] { return done(pub_); })) return true;
    hold.unlock();
    fail("the window drew no frame with " + what + " of its own accord");
    return false;
}

std::optional<Spot> Person::region(const Value& snap, const std::string& name) {
    const auto box = rect(snap, name);
    if (!box) return std::nullopt;
    return Spot{box->cx(), box->cy()};
}

// Scrolls until a region with this prefix is in the snapshot. It returns false without recording a
// failure, which leaves the caller to decide whether absence is an error.
bool Person::reveal(const std::string& prefix) {
    for (int turn = 0; turn < 40; ++turn) {
        const Value snap = look();
        if (has_prefix(snap, prefix)) return true;
        std::optional<Spot> over;
        for (const json::Member& m : snap.get("rects").members())
            if (m.key.starts_with("input:") || m.key.starts_with("tab:") ||
                m.key.starts_with("figure") || m.key == "reset_button") {
                over = region(snap, m.key);
                break;
            }
        // The answer card passes the wheel on to the view once its own list
        // is at its end.
        if (!over) over = region(snap, "answer");
        if (!over) return false;
        // Positive notches go down. The first 15 turns make up to 30 notches down and the other 25
        // up to 50 back up, so the search also covers what lay above the starting position.
        x_.wheel(over->x, over->y, turn < 15 ? 2 : -2);
        frames(3);
    }
    // The last turn of the wheel came after that turn's check, so its result still has to be
    // looked at.
    return has_prefix(look(), prefix);
}

// True means that the region was found and the click sent to its centre; what the click brings
// about is for the caller to wait for.
bool Person::click_region(const std::string& name) {
    auto at = region(look(), name);
    if (!at) {
        fail("no region \"" + name + "\" on screen");
        return false;
    }
    click(at->x, at->y);
    return true;
}

std::uint64_t Person::taken() {
    std::lock_guard<std::mutex> hold(pub_.lock);
    return pub_.taken;
}

// The caller must read before ahead of sending the input. Read afterwards, it could already
// include the event, and this would wait for another that never comes.
void Person::took(std::uint64_t before, std::uint64_t count, const std::string& what) {
    std::unique_lock<std::mutex> hold(pub_.lock);
    const auto until = std::chrono::steady_clock::now() + kNoFrame;
    while (pub_.taken < before + count && std::chrono::steady_clock::now() < until) {
        hold.unlock();
        window::request_repaint();
        hold.lock();
        pub_.changed.wait_for(hold, 50ms, [&] { return pub_.taken >= before + count; });
    }
    const bool got = pub_.taken >= before + count;
    hold.unlock();
    if (!got) return fail("the window did not take " + what);
    // Events are counted before the update that handles them. If one is counted at frame 41, frame
    // 42 handles it and this waits at least until 43, so its effect has had a further frame to
    // show.
    frames(2);
}

void Person::click(int x, int y) {
    const std::uint64_t before = taken();
    x_.click(x, y);
    took(before, 1, "the click at " + std::to_string(x) + ", " + std::to_string(y));
}

void Person::press(const std::string& key, bool ctrl, bool shift, bool alt) {
    const std::uint64_t before = taken();
    // An unknown key ends here, since nothing was sent and took() would wait out its whole limit.
    if (!x_.press(xtest_input::Key{key, ctrl, shift, alt})) return fail("no key " + key);
    took(before, 1, "the key " + key);
}

void Person::type(const std::string& text) {
    const std::uint64_t before = taken();
    if (!x_.type(text)) return fail("cannot type \"" + text + "\"");
    // The keys go in order; the window's taking the first one is waited
    // for (a key's release now and then does not reach the window as one,
    // though its character does).
    took(before, text.empty() ? 0 : 1, "the typed \"" + text + "\"");
}

// Works in small steps, each chosen from a new snapshot because every click or scroll moves the
// rows. In order of preference it clicks the capability's row, unfolds its topic, folds another
// open topic, or turns the wheel. Every false return has a failure recorded with it.
bool Person::open_from_navigation(const std::string& key) {
    const std::string open = "differential_equations/" + key;
    const std::string topic = topic_of(key);
    for (int attempt = 0; attempt < 40; ++attempt) {
        const Value snap = look();
        if (str(snap.get("capability").get("open")) == open) return true;
        std::vector<NavRow> rows = nav();
        auto spots = list_area(snap);
        if (!spots) {
            fail("no navigation on screen");
            return false;
        }
        const float top = std::get<0>(*spots), bottom = std::get<1>(*spots);
        const int mid_x = std::get<2>(*spots);
        // The whole row within the list, not under its edges.
        const auto inside = [&](const NavRow& r) {
            // Row rectangles are in points while the list's edges are in pixels, hence the factor:
            // at 1.5 pixels per point a row from 100 to 120 covers pixels 150 to 180.
            return r.visible && r.rect.y0 * pub_.pixels_per_point >= top &&
                   r.rect.y1 * pub_.pixels_per_point <= bottom;
        };
        const auto centre = [&](const NavRow& r) {
            return Spot{static_cast<int>((r.rect.x0 + r.rect.x1) / 2 * pub_.pixels_per_point),
                        static_cast<int>((r.rect.y0 + r.rect.y1) / 2 * pub_.pixels_per_point)};
        };
        auto row =
            std::find_if(rows.begin(), rows.end(), [&](const NavRow& r) { return r.open == open; });
        auto header = std::find_if(rows.begin(), rows.end(), [&](const NavRow& r) {
            return r.kind == "topic" && r.text == topic;
        });
        if (row != rows.end() && inside(*row)) {
            const Spot at = centre(*row);
            x_.click(at.x, at.y);
            return wait_for(
                [&](const Value& s) { return str(s.get("capability").get("open")) == open; },
                "\"" + key + "\" to open from its row");
        }
        if (header != rows.end() && !header->expanded && inside(*header)) {
            const Spot at = centre(*header);
            x_.click(at.x, at.y);
            frames(3);
            continue;
        }
        // The wanted row is out of reach at this point, so another unfolded topic is folded to
        // shorten the list. Its header must be wholly inside, or the click could land outside the
        // list.
        auto other = std::find_if(rows.begin(), rows.end(), [&](const NavRow& r) {
            return r.kind == "topic" && r.expanded && r.text != topic && inside(r);
        });
        if (other != rows.end()) {
            const Spot at = centre(*other);
            x_.click(at.x, at.y);
            frames(3);
            continue;
        }
        // Out of sight: turn the wheel towards it.
        const NavRow* target = row != rows.end()      ? &*row
                               : header != rows.end() ? &*header
                                                      : nullptr;
        // One notch where the row shows in part (a notch may move a small
        // list by more than its height), two where it is far.
        const float ppp = pub_.pixels_per_point;
        // With the list ending at pixel 600 and 2 pixels per point, a row whose lower edge is at
        // 310 points lies at 620, so the wheel goes down: one notch if visible, two if not. With
        // no target at all it goes two notches up.
        const bool down = target && target->rect.y1 * ppp > bottom;
        const bool near = target && target->visible;
        x_.wheel(mid_x, static_cast<int>((top + bottom) / 2), (down ? 1 : -1) * (near ? 1 : 2));
        frames(3);
    }
    fail("could not reach the navigation row of \"" + key + "\"");
    return false;
}

void Person::picture(const std::string& name) {
    const char* folder = std::getenv("VELNOR_WINDOW_PICTURES");
    if (!folder || !*folder) return;
    std::filesystem::create_directories(folder);
    (void)png::write_rgba((std::filesystem::path(folder) / (name + ".png")).string(),
                          screen_grab::grab());
}

// Records the failure and returns, so the walk continues. The screen is saved for the first
// failure alone, beside the test's executable, and this must precede the push_back because an
// empty list is what marks the first one.
void Person::fail(const std::string& what) {
    if (errors_.empty() && !picture_.empty()) {
        const auto file =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / (picture_ + ".png");
        (void)png::write_rgba(file.string(), screen_grab::grab());
    }
    errors_.push_back(what);
}

// Gives the top, bottom and middle x of the scrolling list in pixels. At 2 pixels per point, a
// search box at y 40 with height 30 gives a top of 40 + 30 + 16 = 86, and a panel from 0 with
// height 800 a bottom of 800 - 20 = 780.
std::optional<std::tuple<float, float, int>> Person::list_area(const Value& snap) {
    const Value* nav = snap.get("rects").find("navigation");
    const Value* box = snap.get("rects").find("search_box");
    if (!nav || !box) return std::nullopt;
    const auto v = [](const Value* r, std::size_t i) {
        return static_cast<float>(r->items()[i].to_f64().value_or(0.0));
    };
    // Below the search box and the 8 points under it, above the panel's
    // 10-point bottom margin.
    const float ppp =
        static_cast<float>(snap.get("window").get("pixels_per_point").to_f64().value_or(1.0));
    const float top = v(box, 1) + v(box, 3) + 8.0f * ppp;
    const float bottom = v(nav, 1) + v(nav, 3) - 10.0f * ppp;
    return std::tuple<float, float, int>{top, bottom, static_cast<int>(v(nav, 0) + v(nav, 2) / 2)};
}

// ---------------------------------------------------------------------------
// One window with the person at it
// ---------------------------------------------------------------------------

Outcome use_window(const WindowRun& run, const std::function<void(Person&)>& walk) {
    // The input driver is opened before any window, and without it the run ends with the reason in
    // error. Trouble in starting or running the window goes to error, while what the person meets
    // during the walk goes to errors.
    Outcome out;
    std::string why;
    auto driver = xtest_input::Driver::open(&why);
    if (!driver) {
        out.error = why;
        return out;
    }
    window::Settings settings;
    settings.title = data::display_name();
    settings.app_name = settings.title;
    settings.app_id = vmain::app_id();
    settings.api = run.renderer.api;
    // Both sizes must be given, otherwise the window settings keep their defaults. The size grows
    // with the zoom that watched_app sets: 900 by 600 at scale 1.5 opens as 1350 by 900.
    if (run.width > 0.0f && run.height > 0.0f) {
        settings.width = run.width * run.scale;
        settings.height = run.height * run.scale;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt gets its own record, flags and thread, so frame and event counts start from
        // zero.
        auto pub = std::make_shared<Published>();
        std::atomic<bool> created{false};
        std::atomic<bool> ended{false};
        std::thread person;
        auto ran = window::run(settings, [&](window::Gui& gui) {
            // Tells a start that was refused before this callback from a failure later on; only
            // the former may be tried again.
            created = true;
            window::Application a = watched_app(run, gui, pub);
            // Started before the first frame is drawn, which is why the thread first waits for the
            // window to appear. It borrows locals by reference, and the join below keeps them
            // alive for it.
            person = std::thread([&, pub] {
                Person p(run.picture, *pub, *driver, out.errors, run.hand_rests);
                if (!driver->find_window(settings.title, 120s)) {
                    p.fail("the window did not appear on the X screen");
                } else {
                    driver->focus();
                    walk(p);
                }
                // Asks the window to close, again until it has (a window
                // that takes no request is stopped by the test's own limit).
                while (!ended) {
                    driver->close_request();
                    std::this_thread::sleep_for(100ms);
                }
            });
            return a;
        });
        // Must be set before the join, since the person's thread goes on sending close requests
        // until it sees it. The thread is not joinable when the callback never ran.
        ended = true;
        if (person.joinable()) person.join();
        // As the program's window run does: computations still under way end
        // before the next window (or the process) goes on.
        if (!app::wait_for_workers(120s) || !search::wait_for_warm_up(120s))
            out.errors.push_back("a computation was still running 120 s after the window closed");
        out.started = created;
        if (!ran.ok()) {
            out.error = ran.error().text;
            // A virtual display now and then refuses a window that opens right
            // after another closed: such a start is tried again.
            if (!created && out.error.starts_with("no display")) {
                // No walk has taken place in this case, so trying again does not repeat one. After
                // the third refusal the loop ends and error holds the last reason.
                std::this_thread::sleep_for(500ms);
                continue;
            }
        }
        break;
    }
    return out;
}

}  // namespace window_person
