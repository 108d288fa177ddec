/*
 * Keeps textures for one figure list at a time, so find answers null for another list and store
 * empties the map when the list changes.
 */
#include "ui/figure_textures.h"

namespace app {

const window::TextureData* FigureTextures::find(std::uint64_t list, std::uint64_t figure,
                                                bool enlarged) const {
    if (list != list_) return nullptr;
    auto it = textures_.find({figure, enlarged});
    return it == textures_.end() ? nullptr : it->second.get();
}

void FigureTextures::store(std::uint64_t list, std::uint64_t figure, bool enlarged,
                           window::Texture texture) {
    if (list == 0) return;  // no list is numbered 0
    keep_only(list);
    // Must follow keep_only, which sets the number to 0 when it drops the old list.
    list_ = list;
    if (texture)
        textures_[{figure, enlarged}] = std::move(texture);
    else
        textures_.erase({figure, enlarged});
}

void FigureTextures::keep_only(std::uint64_t list) {
    if (list != 0 && list == list_) return;
    textures_.clear();
    list_ = 0;
}

}  // namespace app
