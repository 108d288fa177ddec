// The running binary's build id, read from its own note segments as the
// dynamic linker mapped them (the program is the first object listed).
#include "platform/version.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace version {
namespace {

// The build id in the note segments of the first object; none found: empty.
int first_object_build_id(dl_phdr_info* info, std::size_t, void* data) {
    auto* out = static_cast<std::string*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        // Notes are padded to the segment's alignment (4, or 8 for some).
        const std::size_t align = ph.p_align == 8 ? 8 : 4;
        auto pad = [align](std::size_t n) { return (n + align - 1) / align * align; };
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        std::size_t left = ph.p_memsz;
        while (left >= sizeof(ElfW(Nhdr))) {
            ElfW(Nhdr) note;
            std::memcpy(&note, p, sizeof note);
            const std::size_t name_at = sizeof note;
            const std::size_t desc_at = name_at + pad(note.n_namesz);
            const std::size_t total = desc_at + pad(note.n_descsz);
            if (total > left || desc_at > left) break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(p + name_at, "GNU", 4) == 0) {
                static constexpr char kHex[] = "0123456789abcdef";
                for (std::size_t k = 0; k < note.n_descsz; ++k) {
                    const auto byte = static_cast<unsigned char>(p[desc_at + k]);
                    *out += kHex[byte >> 4];
                    *out += kHex[byte & 15];
                }
                return 1;
            }
            p += total;
            left -= total;
        }
    }
    return 1;  // only the program itself
}

}  // namespace

std::string build_id() {
    std::string id;
    ::dl_iterate_phdr(first_object_build_id, &id);
    return id.empty() ? std::string("none") : id;
}

std::string build_text() { return "commit " + std::string(commit()) + ", build id " + build_id(); }

}  // namespace version
