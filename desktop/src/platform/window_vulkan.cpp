// The Vulkan renderer: an instance and device on the loader opened at run time
// (vulkan_loader), the toolkit's packaged Vulkan back end for drawing, and the
// toolkit's window helpers for the swap chain.
//
// The packaged back end binds the font atlas once per frame and does not
// follow ImTextureID, so a picture texture is bound by a draw callback that
// add_image() places before the picture (and a reset of the back end's state
// after it). A picture's descriptor set is allocated with the back end's own
// set layout and bound with its own pipeline layout, read from the back end's
// state: only the very same layout (the same immutable sampler) makes the set
// valid for the back end's pipeline.
//
// A picture whose last handle goes may still be named by a frame that is
// recorded or in flight: its image, memory, view and set are kept until the
// fence of the first frame submitted after its release has signalled, which
// (fences signal in submission order) ends every frame that could use it.
//
// Sections:
//   [SECTION] State and errors
//   [SECTION] Instance, adapter and device
//   [SECTION] Picture textures
//   [SECTION] Frames
//   [SECTION] Pictures of the window
//   [SECTION] Start and shutdown
#include <SDL_vulkan.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_vulkan.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/vulkan_loader.h"
#include "platform/window_backend.h"

namespace window::detail {
namespace {

// ---------------------------------------------------------------------------
// [SECTION] State and errors
// ---------------------------------------------------------------------------

constexpr std::uint32_t kMinImageCount = 2;
constexpr std::uint32_t kDescriptorSets = 256;  // font atlas plus pictures

// The first failure the toolkit's back end reported for this renderer.
VkResult g_backend_failure = VK_SUCCESS;
void check_backend(VkResult r) {
    if (r < 0 && g_backend_failure == VK_SUCCESS) g_backend_failure = r;
}

std::string vk_text(const char* what, VkResult r) {
    return std::string(what) + " failed (VkResult " + std::to_string(static_cast<int>(r)) + ")";
}

struct PictureResources {
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
};

// The pictures released while one frame is recorded, freed once it has run.
using Graveyard = std::vector<PictureResources>;

struct VkState {
    SDL_Window* window = nullptr;
    VkInstance instance = VK_NULL_HANDLE;
    VkSurfaceKHR surface = VK_NULL_HANDLE;  // owned by `wd` once the swap chain exists
    VkPhysicalDevice adapter = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    std::uint32_t family = 0;
    VkQueue queue = VK_NULL_HANDLE;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    ImGui_ImplVulkanH_Window wd;
    bool swapchain = false;
    bool rebuild = false;
    bool sdl_bound = false;
    bool backend_bound = false;
    bool alive = true;

    // Pictures: the back end's set layout and pipeline layout (owned by the
    // back end), a command pool for uploads, the live pictures, those
    // released since the last submission, and per swap-chain frame those
    // released before it was submitted (freed after its fence).
    VkDescriptorSetLayout set_layout = VK_NULL_HANDLE;
    VkPipelineLayout pipeline_layout = VK_NULL_HANDLE;
    VkCommandPool upload_pool = VK_NULL_HANDLE;
    std::unordered_map<VkDescriptorSet, PictureResources> pictures;
    Graveyard released;
    std::vector<Graveyard> in_flight;
};

// What the picture-binding draw callback needs while a frame is recorded.
struct Recording {
    VkCommandBuffer cb = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
};
Recording g_recording;

void bind_picture(const ImDrawList*, const ImDrawCmd* cmd) {
    if (!g_recording.cb) return;
    auto set = static_cast<VkDescriptorSet>(cmd->UserCallbackData);
    vkCmdBindDescriptorSets(g_recording.cb, VK_PIPELINE_BIND_POINT_GRAPHICS, g_recording.layout, 0,
                            1, &set, 0, nullptr);
}

// ---------------------------------------------------------------------------
// [SECTION] Instance, adapter and device
// ---------------------------------------------------------------------------

vn::Result<vn::Unit, std::string> make_instance(VkState& s) {
    unsigned count = 0;
    if (!SDL_Vulkan_GetInstanceExtensions(s.window, &count, nullptr))
        return vn::Err{"no Vulkan surface for this window: " + sdl_error()};
    std::vector<const char*> extensions(count);
    SDL_Vulkan_GetInstanceExtensions(s.window, &count, extensions.data());

    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.pApplicationName = "velnor";
    app.apiVersion = VK_API_VERSION_1_0;
    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pApplicationInfo = &app;
    info.enabledExtensionCount = count;
    info.ppEnabledExtensionNames = extensions.data();
    if (VkResult r = vkCreateInstance(&info, nullptr, &s.instance); r != VK_SUCCESS) {
        s.instance = VK_NULL_HANDLE;
        return vn::Err{vk_text("vkCreateInstance", r)};
    }
    if (!SDL_Vulkan_CreateSurface(s.window, s.instance, &s.surface))
        return vn::Err{"the Vulkan surface could not be made: " + sdl_error()};
    return vn::Unit{};
}

// Lower is preferred. With the low-power preference an integrated adapter
// comes first; a software one (CPU) always comes last.
int adapter_rank(VkPhysicalDeviceType type, bool low_power) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
        return low_power ? 0 : 1;
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
        return low_power ? 1 : 0;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
        return 2;
    case VK_PHYSICAL_DEVICE_TYPE_OTHER:
        return 3;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
        return 4;
    case VK_PHYSICAL_DEVICE_TYPE_MAX_ENUM:
        break;
    }
    return 5;
}

bool has_swapchain(VkPhysicalDevice d) {
    std::uint32_t n = 0;
    vkEnumerateDeviceExtensionProperties(d, nullptr, &n, nullptr);
    std::vector<VkExtensionProperties> ext(n);
    vkEnumerateDeviceExtensionProperties(d, nullptr, &n, ext.data());
    return std::any_of(ext.begin(), ext.end(), [](const VkExtensionProperties& e) {
        return std::strcmp(e.extensionName, VK_KHR_SWAPCHAIN_EXTENSION_NAME) == 0;
    });
}

// The first queue family that draws and presents to the surface.
std::optional<std::uint32_t> drawing_family(VkPhysicalDevice d, VkSurfaceKHR surface) {
    std::uint32_t n = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(d, &n, nullptr);
    std::vector<VkQueueFamilyProperties> families(n);
    vkGetPhysicalDeviceQueueFamilyProperties(d, &n, families.data());
    for (std::uint32_t i = 0; i < n; ++i) {
        VkBool32 present = VK_FALSE;
        vkGetPhysicalDeviceSurfaceSupportKHR(d, i, surface, &present);
        if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) && present) return i;
    }
    return std::nullopt;
}

vn::Result<vn::Unit, std::string> choose_adapter(VkState& s, bool low_power) {
    std::uint32_t n = 0;
    if (VkResult r = vkEnumeratePhysicalDevices(s.instance, &n, nullptr); r != VK_SUCCESS)
        return vn::Err{vk_text("vkEnumeratePhysicalDevices", r)};
    std::vector<VkPhysicalDevice> all(n);
    vkEnumeratePhysicalDevices(s.instance, &n, all.data());
    int best = 1 << 30;
    for (VkPhysicalDevice d : all) {
        VkPhysicalDeviceProperties p;
        vkGetPhysicalDeviceProperties(d, &p);
        auto family = drawing_family(d, s.surface);
        if (!family || !has_swapchain(d)) continue;
        int rank = adapter_rank(p.deviceType, low_power);
        if (rank < best) {
            best = rank;
            s.adapter = d;
            s.family = *family;
        }
    }
    if (!s.adapter) return vn::Err{std::string("no Vulkan adapter can draw into this window")};
    return vn::Unit{};
}

vn::Result<vn::Unit, std::string> make_device(VkState& s) {
    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queue{};
    queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    queue.queueFamilyIndex = s.family;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    const char* extensions[] = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    VkDeviceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    info.enabledExtensionCount = 1;
    info.ppEnabledExtensionNames = extensions;
    if (VkResult r = vkCreateDevice(s.adapter, &info, nullptr, &s.device); r != VK_SUCCESS) {
        s.device = VK_NULL_HANDLE;
        return vn::Err{vk_text("vkCreateDevice", r)};
    }
    vkGetDeviceQueue(s.device, s.family, 0, &s.queue);

    VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kDescriptorSets};
    VkDescriptorPoolCreateInfo pool{};
    pool.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    pool.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    pool.maxSets = kDescriptorSets;
    pool.poolSizeCount = 1;
    pool.pPoolSizes = &size;
    if (VkResult r = vkCreateDescriptorPool(s.device, &pool, nullptr, &s.pool); r != VK_SUCCESS) {
        s.pool = VK_NULL_HANDLE;
        return vn::Err{vk_text("vkCreateDescriptorPool", r)};
    }
    return vn::Unit{};
}

vn::Result<vn::Unit, std::string> make_swapchain(VkState& s) {
    int w = 0, h = 0;
    SDL_Vulkan_GetDrawableSize(s.window, &w, &h);
    s.wd.Surface = s.surface;
    const VkFormat formats[] = {VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM,
                                VK_FORMAT_B8G8R8_UNORM, VK_FORMAT_R8G8B8_UNORM};
    s.wd.SurfaceFormat = ImGui_ImplVulkanH_SelectSurfaceFormat(s.adapter, s.surface, formats, 4,
                                                               VK_COLORSPACE_SRGB_NONLINEAR_KHR);
    const VkPresentModeKHR modes[] = {VK_PRESENT_MODE_FIFO_KHR};
    s.wd.PresentMode = ImGui_ImplVulkanH_SelectPresentMode(s.adapter, s.surface, modes, 1);
    s.wd.ClearValue.color = {{0.0f, 0.0f, 0.0f, 1.0f}};
    ImGui_ImplVulkanH_CreateOrResizeWindow(s.instance, s.adapter, s.device, &s.wd, s.family,
                                           nullptr, std::max(w, 1), std::max(h, 1), kMinImageCount);
    s.swapchain = true;
    if (!s.wd.Swapchain || g_backend_failure != VK_SUCCESS)
        return vn::Err{vk_text("the swap chain", g_backend_failure)};
    return vn::Unit{};
}

// ---------------------------------------------------------------------------
// [SECTION] Picture textures
// ---------------------------------------------------------------------------

// The command pool of picture uploads and read-backs.
vn::Result<vn::Unit, std::string> make_upload_pool(VkState& s) {
    VkCommandPoolCreateInfo ci{};
    ci.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    ci.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    ci.queueFamilyIndex = s.family;
    if (VkResult r = vkCreateCommandPool(s.device, &ci, nullptr, &s.upload_pool); r != VK_SUCCESS)
        return vn::Err{vk_text("vkCreateCommandPool", r)};
    return vn::Unit{};
}

// The leading members of the packaged back end's own state (Dear ImGui 1.86,
// ImGui_ImplVulkan_Data in imgui_impl_vulkan.cpp), which it keeps behind
// io.BackendRendererUserData. The back end offers no call that gives its set
// layout or pipeline layout, and pictures need exactly those.
struct BackendState {
    ImGui_ImplVulkan_InitInfo init;
    VkRenderPass render_pass;
    VkDeviceSize buffer_memory_alignment;
    VkPipelineCreateFlags pipeline_create_flags;
    VkDescriptorSetLayout set_layout;
    VkPipelineLayout pipeline_layout;
    VkDescriptorSet font_set;
    VkPipeline pipeline;
};
static_assert(IMGUI_VERSION_NUM == 18600,
              "BackendState mirrors the Vulkan back end of Dear ImGui 1.86: check it against "
              "imgui_impl_vulkan.cpp of this version");

// Takes the back end's set layout and pipeline layout, after checking that
// its state is the one this renderer started (same device, queue, pool and
// render pass), so that a back end of another layout is refused, not misread.
vn::Result<vn::Unit, std::string> take_backend_layouts(VkState& s) {
    const ImGuiIO& io = ImGui::GetIO();
    const auto* b = static_cast<const BackendState*>(io.BackendRendererUserData);
    const bool same = b && io.BackendRendererName &&
                      std::strcmp(io.BackendRendererName, "imgui_impl_vulkan") == 0 &&
                      b->init.Device == s.device && b->init.Queue == s.queue &&
                      b->init.DescriptorPool == s.pool && b->render_pass == s.wd.RenderPass &&
                      b->set_layout != VK_NULL_HANDLE && b->pipeline_layout != VK_NULL_HANDLE &&
                      b->font_set != VK_NULL_HANDLE;
    if (!same)
        return vn::Err{
            std::string("the toolkit's Vulkan back end keeps its state in an "
                        "unexpected form (not Dear ImGui 1.86)")};
    s.set_layout = b->set_layout;
    s.pipeline_layout = b->pipeline_layout;
    return vn::Unit{};
}

// A two-dimensional image of one layer and one level, in optimal tiling, not
// shared between queues, created with no defined contents.
VkImageCreateInfo image_2d(VkFormat format, std::uint32_t w, std::uint32_t h,
                           VkImageUsageFlags usage) {
    VkImageCreateInfo ii{};
    ii.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    ii.imageType = VK_IMAGE_TYPE_2D;
    ii.format = format;
    ii.extent = {w, h, 1};
    ii.mipLevels = 1;
    ii.arrayLayers = 1;
    ii.samples = VK_SAMPLE_COUNT_1_BIT;
    ii.tiling = VK_IMAGE_TILING_OPTIMAL;
    ii.usage = usage;
    ii.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    ii.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    return ii;
}

std::optional<std::uint32_t> memory_type(VkState& s, std::uint32_t bits,
                                         VkMemoryPropertyFlags want) {
    VkPhysicalDeviceMemoryProperties p;
    vkGetPhysicalDeviceMemoryProperties(s.adapter, &p);
    for (std::uint32_t i = 0; i < p.memoryTypeCount; ++i)
        if ((bits & (1u << i)) && (p.memoryTypes[i].propertyFlags & want) == want) return i;
    return std::nullopt;
}

// Memory for the image, device-local where the adapter offers it, bound to it.
bool bind_image_memory(VkState& s, VkImage image, VkDeviceMemory& memory) {
    VkMemoryRequirements req;
    vkGetImageMemoryRequirements(s.device, image, &req);
    auto type = memory_type(s, req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!type) type = memory_type(s, req.memoryTypeBits, 0);
    if (!type) return false;
    VkMemoryAllocateInfo ai{};
    ai.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    ai.allocationSize = req.size;
    ai.memoryTypeIndex = *type;
    return vkAllocateMemory(s.device, &ai, nullptr, &memory) == VK_SUCCESS &&
           vkBindImageMemory(s.device, image, memory, 0) == VK_SUCCESS;
}

// A buffer of `bytes` for `usage` in host-visible, coherent memory bound to it.
bool make_host_buffer(VkState& s, VkDeviceSize bytes, VkBufferUsageFlags usage, VkBuffer& buffer,
                      VkDeviceMemory& memory) {
    VkBufferCreateInfo bi{};
    bi.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    bi.size = bytes;
    bi.usage = usage;
    bi.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(s.device, &bi, nullptr, &buffer) != VK_SUCCESS) return false;
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(s.device, buffer, &req);
    auto type =
        memory_type(s, req.memoryTypeBits,
                    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    if (!type) return false;
    VkMemoryAllocateInfo ai{};
    ai.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    ai.allocationSize = req.size;
    ai.memoryTypeIndex = *type;
    return vkAllocateMemory(s.device, &ai, nullptr, &memory) == VK_SUCCESS &&
           vkBindBufferMemory(s.device, buffer, memory, 0) == VK_SUCCESS;
}

// A colour view of the whole 2-D image.
bool make_view(VkState& s, VkImage image, VkFormat format, VkImageView& view) {
    VkImageViewCreateInfo vi{};
    vi.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    vi.image = image;
    vi.viewType = VK_IMAGE_VIEW_TYPE_2D;
    vi.format = format;
    vi.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    return vkCreateImageView(s.device, &vi, nullptr, &view) == VK_SUCCESS;
}

// A primary command buffer from the upload pool, begun for one submission.
bool begin_one_time(VkState& s, VkCommandBuffer& cb) {
    VkCommandBufferAllocateInfo ai{};
    ai.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    ai.commandPool = s.upload_pool;
    ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    ai.commandBufferCount = 1;
    if (vkAllocateCommandBuffers(s.device, &ai, &cb) != VK_SUCCESS) return false;
    VkCommandBufferBeginInfo bi{};
    bi.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    return vkBeginCommandBuffer(cb, &bi) == VK_SUCCESS;
}

// Submits the ended command buffer and waits for the queue.
bool submit_and_wait(VkState& s, VkCommandBuffer cb) {
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &cb;
    return vkQueueSubmit(s.queue, 1, &submit, VK_NULL_HANDLE) == VK_SUCCESS &&
           vkQueueWaitIdle(s.queue) == VK_SUCCESS;
}

void destroy_picture(VkState& s, const PictureResources& p) {
    if (p.set) vkFreeDescriptorSets(s.device, s.pool, 1, &p.set);
    if (p.view) vkDestroyImageView(s.device, p.view, nullptr);
    if (p.image) vkDestroyImage(s.device, p.image, nullptr);
    if (p.memory) vkFreeMemory(s.device, p.memory, nullptr);
}

// A host-visible buffer holding the bytes, for one upload.
struct Staging {
    VkState& s;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    explicit Staging(VkState& st) : s(st) {}
    ~Staging() {
        if (buffer) vkDestroyBuffer(s.device, buffer, nullptr);
        if (memory) vkFreeMemory(s.device, memory, nullptr);
    }
    bool fill(std::span<const std::uint8_t> bytes) {
        if (!make_host_buffer(s, bytes.size(), VK_BUFFER_USAGE_TRANSFER_SRC_BIT, buffer, memory))
            return false;
        void* map = nullptr;
        if (vkMapMemory(s.device, memory, 0, bytes.size(), 0, &map) != VK_SUCCESS) return false;
        std::memcpy(map, bytes.data(), bytes.size());
        vkUnmapMemory(s.device, memory);
        return true;
    }
};

void image_barrier(VkCommandBuffer cb, VkImage image, VkImageLayout from, VkImageLayout to,
                   VkAccessFlags src_access, VkAccessFlags dst_access,
                   VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage) {
    VkImageMemoryBarrier b{};
    b.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    b.srcAccessMask = src_access;
    b.dstAccessMask = dst_access;
    b.oldLayout = from;
    b.newLayout = to;
    b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = image;
    b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdPipelineBarrier(cb, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &b);
}

// Copies the staging buffer into the image and leaves it ready for sampling;
// waits for the copy.
bool copy_to_image(VkState& s, VkBuffer from, VkImage to, std::uint32_t w, std::uint32_t h) {
    VkCommandBuffer cb = VK_NULL_HANDLE;
    if (!begin_one_time(s, cb)) {
        if (cb) vkFreeCommandBuffers(s.device, s.upload_pool, 1, &cb);
        return false;
    }
    image_barrier(cb, to, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                  VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_HOST_BIT,
                  VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {w, h, 1};
    vkCmdCopyBufferToImage(cb, from, to, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    image_barrier(cb, to, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                  VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                  VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                  VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    const bool ok = vkEndCommandBuffer(cb) == VK_SUCCESS && submit_and_wait(s, cb);
    vkFreeCommandBuffers(s.device, s.upload_pool, 1, &cb);
    return ok;
}

// The picture's image, memory, view and descriptor set; none when any step fails.
std::optional<PictureResources> upload_picture(VkState& s, std::span<const std::uint8_t> rgba,
                                               std::uint32_t w, std::uint32_t h) {
    PictureResources p;
    auto fail = [&] {
        destroy_picture(s, p);
        return std::nullopt;
    };
    Staging staging(s);
    if (!staging.fill(rgba)) return fail();

    const VkImageCreateInfo ii =
        image_2d(VK_FORMAT_R8G8B8A8_UNORM, w, h,
                 VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
    if (vkCreateImage(s.device, &ii, nullptr, &p.image) != VK_SUCCESS) return fail();
    if (!bind_image_memory(s, p.image, p.memory)) return fail();
    if (!make_view(s, p.image, VK_FORMAT_R8G8B8A8_UNORM, p.view)) return fail();
    if (!copy_to_image(s, staging.buffer, p.image, w, h)) return fail();

    VkDescriptorSetAllocateInfo di{};
    di.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    di.descriptorPool = s.pool;
    di.descriptorSetCount = 1;
    di.pSetLayouts = &s.set_layout;
    if (vkAllocateDescriptorSets(s.device, &di, &p.set) != VK_SUCCESS) {
        p.set = VK_NULL_HANDLE;
        return fail();
    }
    VkDescriptorImageInfo image{};
    image.imageView = p.view;
    image.imageLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    VkWriteDescriptorSet write{};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = p.set;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &image;
    vkUpdateDescriptorSets(s.device, 1, &write, 0, nullptr);
    return p;
}

Texture load_texture(const std::shared_ptr<VkState>& s, std::span<const std::uint8_t> rgba,
                     std::uint32_t w, std::uint32_t h) {
    auto p = upload_picture(*s, rgba, w, h);
    if (!p) return {};
    s->pictures.emplace(p->set, *p);
    auto* data = new TextureData{reinterpret_cast<ImTextureID>(p->set), w, h, bind_picture,
                                 reinterpret_cast<void*>(p->set)};
    std::weak_ptr<VkState> owner = s;
    VkDescriptorSet set = p->set;
    return Texture(data, [owner, set](const TextureData* t) {
        // A frame in flight may still sample the picture: it is destroyed
        // when the next frame has waited for the device.
        if (auto st = owner.lock(); st && st->alive) {
            auto it = st->pictures.find(set);
            if (it != st->pictures.end()) {
                st->released.push_back(it->second);
                st->pictures.erase(it);
            }
        }
        delete t;
    });
}

void bury(VkState& s, Graveyard& dead) {
    for (const PictureResources& p : dead) destroy_picture(s, p);
    dead.clear();
}

// After the device has gone idle: every picture released before now is
// unused, except those released since the last submission, which the frame
// being recorded may still name.
void bury_submitted(VkState& s) {
    for (Graveyard& g : s.in_flight) bury(s, g);
}

// ---------------------------------------------------------------------------
// [SECTION] Frames
// ---------------------------------------------------------------------------

bool out_of_date(VkResult r) { return r == VK_ERROR_OUT_OF_DATE_KHR || r == VK_SUBOPTIMAL_KHR; }

vn::Result<vn::Unit, std::string> render(VkState& s, ImDrawData* dd) {
    int w = 0, h = 0;
    SDL_Vulkan_GetDrawableSize(s.window, &w, &h);
    if (w <= 0 || h <= 0) return vn::Unit{};  // minimised: nothing to draw into
    if (s.rebuild || w != s.wd.Width || h != s.wd.Height) {
        ImGui_ImplVulkan_SetMinImageCount(kMinImageCount);
        ImGui_ImplVulkanH_CreateOrResizeWindow(s.instance, s.adapter, s.device, &s.wd, s.family,
                                               nullptr, w, h, kMinImageCount);
        s.wd.FrameIndex = 0;
        s.rebuild = false;
        // The rebuild waited for the device; the new swap chain may have
        // another number of frames.
        bury_submitted(s);
        s.in_flight.resize(s.wd.ImageCount);
    }

    VkSemaphore acquired = s.wd.FrameSemaphores[s.wd.SemaphoreIndex].ImageAcquiredSemaphore;
    VkSemaphore complete = s.wd.FrameSemaphores[s.wd.SemaphoreIndex].RenderCompleteSemaphore;
    VkResult r = vkAcquireNextImageKHR(s.device, s.wd.Swapchain, UINT64_MAX, acquired,
                                       VK_NULL_HANDLE, &s.wd.FrameIndex);
    if (out_of_date(r)) {
        s.rebuild = true;
        return vn::Unit{};
    }
    if (r != VK_SUCCESS) return vn::Err{vk_text("vkAcquireNextImageKHR", r)};

    ImGui_ImplVulkanH_Frame& fd = s.wd.Frames[s.wd.FrameIndex];
    if ((r = vkWaitForFences(s.device, 1, &fd.Fence, VK_TRUE, UINT64_MAX)) != VK_SUCCESS)
        return vn::Err{vk_text("vkWaitForFences", r)};
    // This frame's last run has ended, and with it every frame submitted before.
    bury(s, s.in_flight[s.wd.FrameIndex]);
    vkResetFences(s.device, 1, &fd.Fence);
    vkResetCommandPool(s.device, fd.CommandPool, 0);
    VkCommandBufferBeginInfo bi{};
    bi.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(fd.CommandBuffer, &bi);
    VkRenderPassBeginInfo rp{};
    rp.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    rp.renderPass = s.wd.RenderPass;
    rp.framebuffer = fd.Framebuffer;
    rp.renderArea.extent.width = static_cast<std::uint32_t>(s.wd.Width);
    rp.renderArea.extent.height = static_cast<std::uint32_t>(s.wd.Height);
    rp.clearValueCount = 1;
    rp.pClearValues = &s.wd.ClearValue;
    vkCmdBeginRenderPass(fd.CommandBuffer, &rp, VK_SUBPASS_CONTENTS_INLINE);
    g_recording = Recording{fd.CommandBuffer, s.pipeline_layout};
    ImGui_ImplVulkan_RenderDrawData(dd, fd.CommandBuffer);
    g_recording = Recording{};
    vkCmdEndRenderPass(fd.CommandBuffer);
    vkEndCommandBuffer(fd.CommandBuffer);

    VkPipelineStageFlags wait_stage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.waitSemaphoreCount = 1;
    submit.pWaitSemaphores = &acquired;
    submit.pWaitDstStageMask = &wait_stage;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &fd.CommandBuffer;
    submit.signalSemaphoreCount = 1;
    submit.pSignalSemaphores = &complete;
    if ((r = vkQueueSubmit(s.queue, 1, &submit, fd.Fence)) != VK_SUCCESS)
        return vn::Err{vk_text("vkQueueSubmit", r)};
    // Pictures released up to now may be named by this frame: they go when
    // its fence has signalled.
    Graveyard& after = s.in_flight[s.wd.FrameIndex];
    after.insert(after.end(), s.released.begin(), s.released.end());
    s.released.clear();

    VkPresentInfoKHR present{};
    present.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    present.waitSemaphoreCount = 1;
    present.pWaitSemaphores = &complete;
    present.swapchainCount = 1;
    present.pSwapchains = &s.wd.Swapchain;
    present.pImageIndices = &s.wd.FrameIndex;
    r = vkQueuePresentKHR(s.queue, &present);
    if (out_of_date(r)) {
        s.rebuild = true;
    } else if (r != VK_SUCCESS) {
        return vn::Err{vk_text("vkQueuePresentKHR", r)};
    }
    s.wd.SemaphoreIndex = (s.wd.SemaphoreIndex + 1) % s.wd.ImageCount;
    if (g_backend_failure != VK_SUCCESS)
        return vn::Err{vk_text("drawing with Vulkan", g_backend_failure)};
    return vn::Unit{};
}

// ---------------------------------------------------------------------------
// [SECTION] Pictures of the window
// ---------------------------------------------------------------------------

// The swap chain's images can only be drawn into, so a picture of the window
// draws the frame's draw data once more into an image of the same format,
// through a render pass compatible with the back end's pipeline, and copies
// that image into a host-visible buffer. Everything is made for the one
// picture and released before returning.
struct ReadBack {
    VkState& s;
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory image_memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkRenderPass pass = VK_NULL_HANDLE;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory buffer_memory = VK_NULL_HANDLE;
    VkCommandBuffer cb = VK_NULL_HANDLE;
    explicit ReadBack(VkState& st) : s(st) {}
    ~ReadBack() {
        if (cb) vkFreeCommandBuffers(s.device, s.upload_pool, 1, &cb);
        if (framebuffer) vkDestroyFramebuffer(s.device, framebuffer, nullptr);
        if (pass) vkDestroyRenderPass(s.device, pass, nullptr);
        if (view) vkDestroyImageView(s.device, view, nullptr);
        if (image) vkDestroyImage(s.device, image, nullptr);
        if (image_memory) vkFreeMemory(s.device, image_memory, nullptr);
        if (buffer) vkDestroyBuffer(s.device, buffer, nullptr);
        if (buffer_memory) vkFreeMemory(s.device, buffer_memory, nullptr);
    }
    ReadBack(const ReadBack&) = delete;
    ReadBack& operator=(const ReadBack&) = delete;
};

std::optional<Rgba> read_back(VkState& s, ImDrawData* dd) {
    const VkFormat format = s.wd.SurfaceFormat.format;
    const bool bgr = format == VK_FORMAT_B8G8R8A8_UNORM || format == VK_FORMAT_B8G8R8A8_SRGB;
    if (!bgr && format != VK_FORMAT_R8G8B8A8_UNORM && format != VK_FORMAT_R8G8B8A8_SRGB)
        return std::nullopt;  // three-byte formats are not read back
    if (s.wd.Width <= 0 || s.wd.Height <= 0) return std::nullopt;
    const auto w = static_cast<std::uint32_t>(s.wd.Width);
    const auto h = static_cast<std::uint32_t>(s.wd.Height);
    if (vkDeviceWaitIdle(s.device) != VK_SUCCESS) return std::nullopt;
    ReadBack rb(s);

    const VkImageCreateInfo ii = image_2d(
        format, w, h, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
    if (vkCreateImage(s.device, &ii, nullptr, &rb.image) != VK_SUCCESS) return std::nullopt;
    if (!bind_image_memory(s, rb.image, rb.image_memory)) return std::nullopt;
    if (!make_view(s, rb.image, format, rb.view)) return std::nullopt;

    // Same attachment format, sample count and dependency as the swap chain's
    // pass: the back end's pipeline works in it.
    VkAttachmentDescription att{};
    att.format = format;
    att.samples = VK_SAMPLE_COUNT_1_BIT;
    att.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    att.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    att.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    att.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    att.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    att.finalLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    VkAttachmentReference ref{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    VkSubpassDescription sub{};
    sub.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    sub.colorAttachmentCount = 1;
    sub.pColorAttachments = &ref;
    // The swap chain's pass has one dependency, on the colour output of
    // earlier work; compatible passes have the same dependencies.
    VkSubpassDependency dep{};
    dep.srcSubpass = VK_SUBPASS_EXTERNAL;
    dep.dstSubpass = 0;
    dep.srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dep.dstStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dep.srcAccessMask = 0;
    dep.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    VkRenderPassCreateInfo pi{};
    pi.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
    pi.attachmentCount = 1;
    pi.pAttachments = &att;
    pi.subpassCount = 1;
    pi.pSubpasses = &sub;
    pi.dependencyCount = 1;
    pi.pDependencies = &dep;
    if (vkCreateRenderPass(s.device, &pi, nullptr, &rb.pass) != VK_SUCCESS) return std::nullopt;

    VkFramebufferCreateInfo fi{};
    fi.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    fi.renderPass = rb.pass;
    fi.attachmentCount = 1;
    fi.pAttachments = &rb.view;
    fi.width = w;
    fi.height = h;
    fi.layers = 1;
    if (vkCreateFramebuffer(s.device, &fi, nullptr, &rb.framebuffer) != VK_SUCCESS)
        return std::nullopt;

    const VkDeviceSize bytes = VkDeviceSize{w} * h * 4;
    if (!make_host_buffer(s, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, rb.buffer, rb.buffer_memory))
        return std::nullopt;
    if (!begin_one_time(s, rb.cb)) return std::nullopt;
    VkRenderPassBeginInfo rp{};
    rp.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    rp.renderPass = rb.pass;
    rp.framebuffer = rb.framebuffer;
    rp.renderArea.extent = {w, h};
    rp.clearValueCount = 1;
    rp.pClearValues = &s.wd.ClearValue;
    vkCmdBeginRenderPass(rb.cb, &rp, VK_SUBPASS_CONTENTS_INLINE);
    g_recording = Recording{rb.cb, s.pipeline_layout};
    ImGui_ImplVulkan_RenderDrawData(dd, rb.cb);
    g_recording = Recording{};
    vkCmdEndRenderPass(rb.cb);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {w, h, 1};
    vkCmdCopyImageToBuffer(rb.cb, rb.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, rb.buffer, 1,
                           &region);
    VkBufferMemoryBarrier to_host{};
    to_host.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
    to_host.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    to_host.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    to_host.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    to_host.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    to_host.buffer = rb.buffer;
    to_host.size = VK_WHOLE_SIZE;
    vkCmdPipelineBarrier(rb.cb, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0,
                         nullptr, 1, &to_host, 0, nullptr);
    if (vkEndCommandBuffer(rb.cb) != VK_SUCCESS || !submit_and_wait(s, rb.cb)) return std::nullopt;

    void* map = nullptr;
    if (vkMapMemory(s.device, rb.buffer_memory, 0, bytes, 0, &map) != VK_SUCCESS)
        return std::nullopt;
    Rgba out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(bytes));
    std::memcpy(out.pixels.data(), map, out.pixels.size());
    vkUnmapMemory(s.device, rb.buffer_memory);
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
        if (bgr) std::swap(out.pixels[i], out.pixels[i + 2]);
        out.pixels[i + 3] = 255;  // the window shows its pixels opaque
    }
    return out;
}

vn::Result<vn::Unit, std::string> upload_fonts(VkState& s) {
    ImGui_ImplVulkanH_Frame& fd = s.wd.Frames[s.wd.FrameIndex];
    vkResetCommandPool(s.device, fd.CommandPool, 0);
    VkCommandBufferBeginInfo bi{};
    bi.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(fd.CommandBuffer, &bi);
    bool made = ImGui_ImplVulkan_CreateFontsTexture(fd.CommandBuffer);
    vkEndCommandBuffer(fd.CommandBuffer);
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &fd.CommandBuffer;
    VkResult r = vkQueueSubmit(s.queue, 1, &submit, VK_NULL_HANDLE);
    if (r == VK_SUCCESS) r = vkDeviceWaitIdle(s.device);
    ImGui_ImplVulkan_DestroyFontUploadObjects();
    if (!made || r != VK_SUCCESS || g_backend_failure != VK_SUCCESS)
        return vn::Err{
            vk_text("uploading the font atlas", r != VK_SUCCESS ? r : g_backend_failure)};
    return vn::Unit{};
}

// ---------------------------------------------------------------------------
// [SECTION] Start and shutdown
// ---------------------------------------------------------------------------

void shut_down(VkState& s) {
    if (s.device) {
        vkDeviceWaitIdle(s.device);
        for (auto& [set, p] : s.pictures) destroy_picture(s, p);
        s.pictures.clear();
        bury(s, s.released);
        bury_submitted(s);
        if (s.upload_pool) vkDestroyCommandPool(s.device, s.upload_pool, nullptr);
    }
    if (s.backend_bound) ImGui_ImplVulkan_Shutdown();
    if (s.sdl_bound) ImGui_ImplSDL2_Shutdown();
    if (s.swapchain) {
        ImGui_ImplVulkanH_DestroyWindow(s.instance, s.device, &s.wd, nullptr);  // and the surface
        s.surface = VK_NULL_HANDLE;
    }
    if (s.surface) vkDestroySurfaceKHR(s.instance, s.surface, nullptr);
    if (s.pool) vkDestroyDescriptorPool(s.device, s.pool, nullptr);
    if (s.device) vkDestroyDevice(s.device, nullptr);
    if (s.instance) vkDestroyInstance(s.instance, nullptr);
    s = VkState{};
    s.alive = false;
}

vn::Result<vn::Unit, std::string> start(VkState& s, bool low_power) {
    VN_CHECK(make_instance(s));
    VN_CHECK(choose_adapter(s, low_power));
    VN_CHECK(make_device(s));
    VN_CHECK(make_swapchain(s));
    VN_CHECK(make_upload_pool(s));
    s.sdl_bound = ImGui_ImplSDL2_InitForVulkan(s.window);
    if (!s.sdl_bound) return vn::Err{std::string("the toolkit's SDL binding did not start")};
    ImGui_ImplVulkan_InitInfo info{};
    info.Instance = s.instance;
    info.PhysicalDevice = s.adapter;
    info.Device = s.device;
    info.QueueFamily = s.family;
    info.Queue = s.queue;
    info.DescriptorPool = s.pool;
    info.MinImageCount = kMinImageCount;
    info.ImageCount = s.wd.ImageCount;
    info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
    info.CheckVkResultFn = check_backend;
    s.backend_bound = ImGui_ImplVulkan_Init(&info, s.wd.RenderPass);
    if (!s.backend_bound || g_backend_failure != VK_SUCCESS)
        return vn::Err{vk_text("the toolkit's Vulkan back end", g_backend_failure)};
    VN_CHECK(take_backend_layouts(s));
    s.in_flight.resize(s.wd.ImageCount);
    return vn::Unit{};
}

}  // namespace

vn::Result<Renderer, std::string> start_vulkan(SDL_Window* window, bool low_power) {
    VN_CHECK(vulkan_loader::load());
    g_backend_failure = VK_SUCCESS;
    auto s = std::make_shared<VkState>();
    s->window = window;
    if (auto started = start(*s, low_power); !started.ok()) {
        shut_down(*s);
        return vn::Err{started.error()};
    }
    Renderer r;
    r.new_frame = [] { ImGui_ImplVulkan_NewFrame(); };
    r.render = [s](ImDrawData* dd, std::optional<Rgba>* picture) {
        auto drawn = render(*s, dd);
        if (drawn.ok() && picture) *picture = read_back(*s, dd);
        return drawn;
    };
    r.load_texture = [s](std::span<const std::uint8_t> rgba, std::uint32_t w, std::uint32_t h) {
        return load_texture(s, rgba, w, h);
    };
    r.upload_fonts = [s] { return upload_fonts(*s); };
    r.shutdown = [s] { shut_down(*s); };
    return r;
}

}  // namespace window::detail
