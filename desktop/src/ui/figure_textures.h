// The textures of the open capability's figures, as the screens keep them:
// one for each image slot (in place or enlarged) of each figure of one
// figure list, named by the number the list took when it came
// (OpenCapability::figures_list, counted from 1; 0 names no list). A texture of another list is
// never shown: a list that comes replaces every texture of the one before, and the frame lets go of
// the textures once their list is no longer on screen.
//
// The window owns the textures (they are freed when the last handle goes);
// the cache lives beside the application state, on the user-interface
// thread, and is filled from the figure pixels that applying worker results
// asks to upload (ui/app_effects.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/window.h"

namespace app {

class FigureTextures {
  public:
    // The texture of the slot of figure `figure` (counted from 0) in list
    // `list`; null when there is none.
    const window::TextureData* find(std::uint64_t list, std::uint64_t figure, bool enlarged) const;
    // Keeps the texture as the slot's, in place of the one it had; a null
    // texture (the renderer refused the pixels) leaves the slot without one.
    // A list other than the one held lets go of every texture held first.
    void store(std::uint64_t list, std::uint64_t figure, bool enlarged, window::Texture texture);
    // Lets go of every texture unless it belongs to `list` (0: of all).
    void keep_only(std::uint64_t list);
    // How many textures are held.
    std::size_t size() const { return textures_.size(); }

  private:
    std::uint64_t list_ = 0;
    std::map<std::pair<std::uint64_t, bool>, window::Texture> textures_;
};

}  // namespace app
