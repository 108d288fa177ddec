// The runner's port over the running window and over a fake one.
#include "automation/automation_port.h"

#include <imgui.h>

namespace automation_port {

// The functions hold a pointer to the Gui and look up its port at each call, so they follow
// whatever port it has then.
Port from_gui(window::Gui& gui) {
    Port p;
    window::Gui* g = &gui;
    p.now = [g] { return g->port->now(); };
    // The window's port may leave this function unset; the runner then sees a null picture, the
    // same as a frame without one.
    p.frame_picture = [g] { return g->port->frame_picture ? g->port->frame_picture() : Picture(); };
    p.request_picture = [g] {
        if (g->port->request_picture) g->port->request_picture();
    };
    p.repaint = [g] { g->port->repaint(); };
    p.repaint_after = [g](Clock::duration d) { g->port->repaint_after(d); };
    // The toolkit's display size is the frame in points (the window applies
    // its zoom to it), its framebuffer scale the pixels per point.
    p.screen_rect = [g] {
        // The display size belongs to the current context, so the window's is made current and the
        // size copied out before the earlier one returns.
        ImGuiContext* before = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(g->imgui);
        ImVec2 size = ImGui::GetIO().DisplaySize;
        ImGui::SetCurrentContext(before);
        return ScreenRect{0.0f, 0.0f, size.x, size.y};
    };
    p.pixels_per_point = [g] {
        ImGuiContext* before = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(g->imgui);
        float scale = ImGui::GetIO().DisplayFramebufferScale.x;
        ImGui::SetCurrentContext(before);
        // A scale of 0 or below becomes 1, so the factor is always positive: 2 stays 2, 0 gives 1.
        return scale > 0.0f ? scale : 1.0f;
    };
    p.close = [g] { g->port->close(); };
    p.set_inner_size = [g](float w, float h) { g->port->set_inner_size(w, h); };
    p.copy_text = [g](const std::string& text) { g->port->copy_text(text); };
    return p;
}

// Each function holds its own share of the fake, which therefore lives as long as any copy of the
// port.
Port fake_port(const std::shared_ptr<FakeWindow>& fake) {
    Port p;
    p.now = [fake] { return fake->now; };
    p.frame_picture = [fake] {
        // Taking the picture empties the slot, so a second call gives null until the test sets
        // another.
        Picture pic = std::move(fake->next_picture);
        fake->next_picture = nullptr;
        return pic;
    };
    p.request_picture = [fake] { ++fake->picture_requests; };
    p.repaint = [fake] { ++fake->repaints; };
    p.repaint_after = [fake](Clock::duration d) { fake->repaints_after.push_back(d); };
    p.screen_rect = [fake] { return fake->rect; };
    p.pixels_per_point = [fake] { return fake->pixels_per_point; };
    p.close = [fake] { fake->closed = true; };
    p.set_inner_size = [fake](float w, float h) {
        fake->sizes.emplace_back(w, h);
        // The request is recorded either way; with resizes off the rectangle keeps its old size.
        // The top left corner stays put: from 10,20 a size of 800 x 600 ends at 810,620.
        if (fake->resizes)
            fake->rect =
                ScreenRect{fake->rect.x0, fake->rect.y0, fake->rect.x0 + w, fake->rect.y0 + h};
    };
    p.copy_text = [fake](const std::string& text) { fake->copied.push_back(text); };
    return p;
}

}  // namespace automation_port
