// The vk* entry points of the program, forwarding to the Vulkan loader that
// load() opened. Their signatures are the loader's own: vulkan_core.h declares
// each of them, so the compiler checks every definition below against it.
#include "platform/vulkan_loader.h"

#include <dlfcn.h>
#include <vulkan/vulkan.h>

#include <mutex>

namespace vulkan_loader {
namespace {

// Every entry point the window's renderer and the toolkit's back end call.
#define VN_VULKAN_FUNCTIONS(X)                 \
    X(AcquireNextImageKHR)                     \
    X(AllocateCommandBuffers)                  \
    X(AllocateDescriptorSets)                  \
    X(AllocateMemory)                          \
    X(BeginCommandBuffer)                      \
    X(BindBufferMemory)                        \
    X(BindImageMemory)                         \
    X(CmdBeginRenderPass)                      \
    X(CmdBindDescriptorSets)                   \
    X(CmdBindIndexBuffer)                      \
    X(CmdBindPipeline)                         \
    X(CmdBindVertexBuffers)                    \
    X(CmdCopyBufferToImage)                    \
    X(CmdCopyImageToBuffer)                    \
    X(CmdDrawIndexed)                          \
    X(CmdEndRenderPass)                        \
    X(CmdPipelineBarrier)                      \
    X(CmdPushConstants)                        \
    X(CmdSetScissor)                           \
    X(CmdSetViewport)                          \
    X(CreateBuffer)                            \
    X(CreateCommandPool)                       \
    X(CreateDescriptorPool)                    \
    X(CreateDescriptorSetLayout)               \
    X(CreateDevice)                            \
    X(CreateFence)                             \
    X(CreateFramebuffer)                       \
    X(CreateGraphicsPipelines)                 \
    X(CreateImage)                             \
    X(CreateImageView)                         \
    X(CreateInstance)                          \
    X(CreatePipelineLayout)                    \
    X(CreateRenderPass)                        \
    X(CreateSampler)                           \
    X(CreateSemaphore)                         \
    X(CreateShaderModule)                      \
    X(CreateSwapchainKHR)                      \
    X(DestroyBuffer)                           \
    X(DestroyCommandPool)                      \
    X(DestroyDescriptorPool)                   \
    X(DestroyDescriptorSetLayout)              \
    X(DestroyDevice)                           \
    X(DestroyFence)                            \
    X(DestroyFramebuffer)                      \
    X(DestroyImage)                            \
    X(DestroyImageView)                        \
    X(DestroyInstance)                         \
    X(DestroyPipeline)                         \
    X(DestroyPipelineLayout)                   \
    X(DestroyRenderPass)                       \
    X(DestroySampler)                          \
    X(DestroySemaphore)                        \
    X(DestroyShaderModule)                     \
    X(DestroySurfaceKHR)                       \
    X(DestroySwapchainKHR)                     \
    X(DeviceWaitIdle)                          \
    X(EndCommandBuffer)                        \
    X(EnumerateDeviceExtensionProperties)      \
    X(EnumeratePhysicalDevices)                \
    X(FlushMappedMemoryRanges)                 \
    X(FreeCommandBuffers)                      \
    X(FreeDescriptorSets)                      \
    X(FreeMemory)                              \
    X(GetBufferMemoryRequirements)             \
    X(GetDeviceQueue)                          \
    X(GetImageMemoryRequirements)              \
    X(GetPhysicalDeviceMemoryProperties)       \
    X(GetPhysicalDeviceProperties)             \
    X(GetPhysicalDeviceQueueFamilyProperties)  \
    X(GetPhysicalDeviceSurfaceCapabilitiesKHR) \
    X(GetPhysicalDeviceSurfaceFormatsKHR)      \
    X(GetPhysicalDeviceSurfacePresentModesKHR) \
    X(GetPhysicalDeviceSurfaceSupportKHR)      \
    X(GetSwapchainImagesKHR)                   \
    X(MapMemory)                               \
    X(QueuePresentKHR)                         \
    X(QueueSubmit)                             \
    X(QueueWaitIdle)                           \
    X(ResetCommandPool)                        \
    X(ResetFences)                             \
    X(UnmapMemory)                             \
    X(UpdateDescriptorSets)                    \
    X(WaitForFences)

// The list of names is expanded here into one typed pointer per entry point: X(CreateBuffer)
// becomes the field CreateBuffer of type PFN_vkCreateBuffer, starting at null. The same list
// drives the lookup in open_loader, so a name added there gets its field and its lookup together.
// The forwarding function at the end of the file is not generated and has to be written by hand,
// or callers of the new entry point will not link against this table.
struct Table {
#define VN_FIELD(name) PFN_vk##name name = nullptr;
    VN_VULKAN_FUNCTIONS(VN_FIELD)
#undef VN_FIELD
};
// The one table behind every forwarder. Its fields are constant-initialised to null, so it is in
// that state before any dynamic initialiser runs. Only open_loader writes it, inside the call_once
// of load(); the forwarders read it with no lock and no null check. A vk* call is therefore valid
// only after load() has succeeded, and a thread making such calls must have that load() ordered
// before them, by calling load() itself or by being started afterwards.
Table g;

// Fills the table in the order of the list and stops at the first name the library lacks. On such
// a failure the earlier fields stay set while the missing one and all later ones stay null, so a
// failed result means that no entry point may be used, even though some would work. The library
// handle is not kept anywhere, since nothing closes it.
vn::Result<vn::Unit, std::string> open_loader() {
    // The versioned name is the one a runtime installation of the loader provides, so it is tried
    // first. RTLD_NOW resolves the library's undefined functions during the open, which turns an
    // unresolved dependency into an error here and not at a later call. RTLD_LOCAL keeps the
    // library's own vk* names out of the scope used to resolve symbols of objects loaded later,
    // since this program defines functions with the same names.
    void* lib = ::dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
    // The unversioned name is usually a link that comes with development packages; it helps where
    // only that one is present. It is tried only when the first open gave null.
    if (!lib) lib = ::dlopen("libvulkan.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // dlerror reports the most recent failure and clears it, so it is read once and before any
        // other dl* call. Both opens have failed by now, and the text is about the second one,
        // libvulkan.so, even if the first failed for a more telling reason.
        const char* why = ::dlerror();
        // The null check matters because building a std::string from a null pointer is undefined.
        // With no text from dlerror, the message reads "the Vulkan loader could not be opened: not
        // found".
        return vn::Err{"the Vulkan loader could not be opened: " +
                       std::string(why ? why : "not found")};
    }
    // The loader exports every core and window-system entry point; each one
    // dispatches on its first handle, so one lookup by name serves them all.
    // The library stays open for the life of the process.
#define VN_LOOKUP(name)                                                \
    g.name = reinterpret_cast<PFN_vk##name>(::dlsym(lib, "vk" #name)); \
    if (!g.name) return vn::Err{std::string("the Vulkan loader has no vk" #name)};
    // Each name expands to an assignment and a check. X(CreateBuffer) looks up "vkCreateBuffer"
    // and, when that is null, returns "the Vulkan loader has no vkCreateBuffer" from open_loader
    // itself, since the macro body is pasted inline. The lookup goes through the library handle
    // and not through the global scope, where the program's own function of the same name could be
    // found and would then forward to itself.
    VN_VULKAN_FUNCTIONS(VN_LOOKUP)
#undef VN_LOOKUP
    return vn::Unit{};
}

}  // namespace

// Must have succeeded before the first vk* call of the program. It can be called repeatedly and
// from several threads: the first call does the work and every later one returns a copy of the
// stored outcome. A failure is stored as well, so a loader installed while the process runs is not
// noticed until a restart.
vn::Result<vn::Unit, std::string> load() {
    static std::once_flag once;
    // The starting value only gives the variable something to hold until call_once assigns the
    // real outcome. Both variables are function-local statics, which C++ initialises once even
    // under concurrent first calls, and which the lambda can name without capturing them.
    static vn::Result<vn::Unit, std::string> outcome = vn::Unit{};
    // Threads that arrive during the first run wait here until it has finished, so the plain read
    // of outcome below cannot race with the assignment. An Err counts as a finished run and is not
    // retried. An exception, such as a failed allocation while building a message, leaves the flag
    // unset, and the next call runs open_loader again.
    std::call_once(once, [] { outcome = open_loader(); });
    return outcome;
}

}  // namespace vulkan_loader

using vulkan_loader::g;

extern "C" {

// The pattern of all the functions that follow: C linkage and the Vulkan calling-convention macros
// give the symbol that code compiled against the Vulkan headers links to, and the arguments go
// unchanged through the table. The result also comes back untouched, so the caller sees codes that
// are neither success nor failure, here VK_SUBOPTIMAL_KHR, VK_TIMEOUT and VK_NOT_READY, and must
// not treat every value other than VK_SUCCESS as an error.
VKAPI_ATTR VkResult VKAPI_CALL vkAcquireNextImageKHR(VkDevice device, VkSwapchainKHR swapchain,
                                                     uint64_t timeout, VkSemaphore semaphore,
                                                     VkFence fence, uint32_t* pImageIndex) {
    return g.AcquireNextImageKHR(device, swapchain, timeout, semaphore, fence, pImageIndex);
}
// There is no count among the parameters: the length of the pCommandBuffers array is the
// commandBufferCount inside pAllocateInfo. With a count of 3 the caller must supply room for three
// handles; the forwarder has no way to check it.
VKAPI_ATTR VkResult VKAPI_CALL
vkAllocateCommandBuffers(VkDevice device, const VkCommandBufferAllocateInfo* pAllocateInfo,
                         VkCommandBuffer* pCommandBuffers) {
    return g.AllocateCommandBuffers(device, pAllocateInfo, pCommandBuffers);
}
// As with command buffers, the output length sits in the info structure, as descriptorSetCount. An
// exhausted pool comes back as an error result for the caller to handle; nothing here grows the
// pool or tries again.
VKAPI_ATTR VkResult VKAPI_CALL
vkAllocateDescriptorSets(VkDevice device, const VkDescriptorSetAllocateInfo* pAllocateInfo,
                         VkDescriptorSet* pDescriptorSets) {
    return g.AllocateDescriptorSets(device, pAllocateInfo, pDescriptorSets);
}
// A plain device allocation for each call. No pooling or sub-allocation happens on the way, so a
// caller that makes many small buffers has to share memory blocks itself to stay below the
// device's limit on live allocations.
VKAPI_ATTR VkResult VKAPI_CALL vkAllocateMemory(VkDevice device,
                                                const VkMemoryAllocateInfo* pAllocateInfo,
                                                const VkAllocationCallbacks* pAllocator,
                                                VkDeviceMemory* pMemory) {
    return g.AllocateMemory(device, pAllocateInfo, pAllocator, pMemory);
}
VKAPI_ATTR VkResult VKAPI_CALL vkBeginCommandBuffer(VkCommandBuffer commandBuffer,
                                                    const VkCommandBufferBeginInfo* pBeginInfo) {
    return g.BeginCommandBuffer(commandBuffer, pBeginInfo);
}
// The offset is passed on as given. The caller must already have rounded it up to the alignment
// reported by vkGetBufferMemoryRequirements: with an alignment of 256, a buffer placed after 300
// used bytes goes to offset 512.
VKAPI_ATTR VkResult VKAPI_CALL vkBindBufferMemory(VkDevice device, VkBuffer buffer,
                                                  VkDeviceMemory memory,
                                                  VkDeviceSize memoryOffset) {
    return g.BindBufferMemory(device, buffer, memory, memoryOffset);
}
VKAPI_ATTR VkResult VKAPI_CALL vkBindImageMemory(VkDevice device, VkImage image,
                                                 VkDeviceMemory memory, VkDeviceSize memoryOffset) {
    return g.BindImageMemory(device, image, memory, memoryOffset);
}
// The vkCmd* recording functions forwarded here return nothing, so the forwarder has no status to
// pass on. A failure while recording, such as running out of memory, is reported by
// vkEndCommandBuffer, and its result is the one the caller has to check.
VKAPI_ATTR void VKAPI_CALL vkCmdBeginRenderPass(VkCommandBuffer commandBuffer,
                                                const VkRenderPassBeginInfo* pRenderPassBegin,
                                                VkSubpassContents contents) {
    g.CmdBeginRenderPass(commandBuffer, pRenderPassBegin, contents);
}
// Two separate count and array pairs travel through this call: the sets and the dynamic offsets.
// The offsets are matched to the dynamic descriptors of the bound sets and not to the sets
// themselves, so the two counts may differ, and the offset count is 0 when no set has a dynamic
// descriptor.
VKAPI_ATTR void VKAPI_CALL vkCmdBindDescriptorSets(
    VkCommandBuffer commandBuffer, VkPipelineBindPoint pipelineBindPoint, VkPipelineLayout layout,
    uint32_t firstSet, uint32_t descriptorSetCount, const VkDescriptorSet* pDescriptorSets,
    uint32_t dynamicOffsetCount, const uint32_t* pDynamicOffsets) {
    g.CmdBindDescriptorSets(commandBuffer, pipelineBindPoint, layout, firstSet, descriptorSetCount,
                            pDescriptorSets, dynamicOffsetCount, pDynamicOffsets);
}
VKAPI_ATTR void VKAPI_CALL vkCmdBindIndexBuffer(VkCommandBuffer commandBuffer, VkBuffer buffer,
                                                VkDeviceSize offset, VkIndexType indexType) {
    g.CmdBindIndexBuffer(commandBuffer, buffer, offset, indexType);
}
VKAPI_ATTR void VKAPI_CALL vkCmdBindPipeline(VkCommandBuffer commandBuffer,
                                             VkPipelineBindPoint pipelineBindPoint,
                                             VkPipeline pipeline) {
    g.CmdBindPipeline(commandBuffer, pipelineBindPoint, pipeline);
}
// pBuffers and pOffsets are parallel arrays, both of bindingCount elements. With firstBinding 1
// and bindingCount 2, element 0 of each goes to binding 1 and element 1 to binding 2.
VKAPI_ATTR void VKAPI_CALL vkCmdBindVertexBuffers(VkCommandBuffer commandBuffer,
                                                  uint32_t firstBinding, uint32_t bindingCount,
                                                  const VkBuffer* pBuffers,
                                                  const VkDeviceSize* pOffsets) {
    g.CmdBindVertexBuffers(commandBuffer, firstBinding, bindingCount, pBuffers, pOffsets);
}
// The argument order differs from the opposite copy below: here the layout follows the destination
// image, there it follows the source image. The types catch a swapped buffer and image only where
// non-dispatchable handles are distinct pointer types, as on 64-bit targets; on 32-bit ones they
// are all plain integers.
VKAPI_ATTR void VKAPI_CALL vkCmdCopyBufferToImage(VkCommandBuffer commandBuffer, VkBuffer srcBuffer,
                                                  VkImage dstImage, VkImageLayout dstImageLayout,
                                                  uint32_t regionCount,
                                                  const VkBufferImageCopy* pRegions) {
    g.CmdCopyBufferToImage(commandBuffer, srcBuffer, dstImage, dstImageLayout, regionCount,
                           pRegions);
}
VKAPI_ATTR void VKAPI_CALL vkCmdCopyImageToBuffer(VkCommandBuffer commandBuffer, VkImage srcImage,
                                                  VkImageLayout srcImageLayout, VkBuffer dstBuffer,
                                                  uint32_t regionCount,
                                                  const VkBufferImageCopy* pRegions) {
    g.CmdCopyImageToBuffer(commandBuffer, srcImage, srcImageLayout, dstBuffer, regionCount,
                           pRegions);
}
// The four unsigned values and the signed vertexOffset convert into one another silently, so the
// compiler does not notice if two are swapped when this call is edited. vertexOffset is added to
// every index read: index 5 with offset 100 fetches vertex 105.
VKAPI_ATTR void VKAPI_CALL vkCmdDrawIndexed(VkCommandBuffer commandBuffer, uint32_t indexCount,
                                            uint32_t instanceCount, uint32_t firstIndex,
                                            int32_t vertexOffset, uint32_t firstInstance) {
    g.CmdDrawIndexed(commandBuffer, indexCount, instanceCount, firstIndex, vertexOffset,
                     firstInstance);
}
VKAPI_ATTR void VKAPI_CALL vkCmdEndRenderPass(VkCommandBuffer commandBuffer) {
    g.CmdEndRenderPass(commandBuffer);
}
// Three independent count and pointer pairs follow the masks. A kind of barrier that is not used
// has a count of 0, and its pointer is then not read, so null is fine for it. The order of memory,
// buffer and image must be kept in the forwarded call.
VKAPI_ATTR void VKAPI_CALL vkCmdPipelineBarrier(
    VkCommandBuffer commandBuffer, VkPipelineStageFlags srcStageMask,
    VkPipelineStageFlags dstStageMask, VkDependencyFlags dependencyFlags,
    uint32_t memoryBarrierCount, const VkMemoryBarrier* pMemoryBarriers,
    uint32_t bufferMemoryBarrierCount, const VkBufferMemoryBarrier* pBufferMemoryBarriers,
    uint32_t imageMemoryBarrierCount, const VkImageMemoryBarrier* pImageMemoryBarriers) {
    g.CmdPipelineBarrier(commandBuffer, srcStageMask, dstStageMask, dependencyFlags,
                         memoryBarrierCount, pMemoryBarriers, bufferMemoryBarrierCount,
                         pBufferMemoryBarriers, imageMemoryBarrierCount, pImageMemoryBarriers);
}
// offset and size are in bytes and both are uint32_t, so exchanging them would still compile. The
// bytes behind pValues are taken into the command buffer during the call, which lets a caller pass
// the address of a local variable.
VKAPI_ATTR void VKAPI_CALL vkCmdPushConstants(VkCommandBuffer commandBuffer,
                                              VkPipelineLayout layout,
                                              VkShaderStageFlags stageFlags, uint32_t offset,
                                              uint32_t size, const void* pValues) {
    g.CmdPushConstants(commandBuffer, layout, stageFlags, offset, size, pValues);
}
// The array starts at firstScissor and not at 0: with firstScissor 1 and scissorCount 2, the two
// rectangles set scissors 1 and 2. vkCmdSetViewport below numbers its array the same way.
VKAPI_ATTR void VKAPI_CALL vkCmdSetScissor(VkCommandBuffer commandBuffer, uint32_t firstScissor,
                                           uint32_t scissorCount, const VkRect2D* pScissors) {
    g.CmdSetScissor(commandBuffer, firstScissor, scissorCount, pScissors);
}
VKAPI_ATTR void VKAPI_CALL vkCmdSetViewport(VkCommandBuffer commandBuffer, uint32_t firstViewport,
                                            uint32_t viewportCount, const VkViewport* pViewports) {
    g.CmdSetViewport(commandBuffer, firstViewport, viewportCount, pViewports);
}
// For the vkCreate* functions, pAllocator is handed through as it came; null selects the driver's
// own host allocation. An object created with callbacks needs compatible ones in the matching
// vkDestroy* call, and since the table keeps no record of objects, that pairing is up to the
// caller.
VKAPI_ATTR VkResult VKAPI_CALL vkCreateBuffer(VkDevice device,
                                              const VkBufferCreateInfo* pCreateInfo,
                                              const VkAllocationCallbacks* pAllocator,
                                              VkBuffer* pBuffer) {
    return g.CreateBuffer(device, pCreateInfo, pAllocator, pBuffer);
}
VKAPI_ATTR VkResult VKAPI_CALL vkCreateCommandPool(VkDevice device,
                                                   const VkCommandPoolCreateInfo* pCreateInfo,
                                                   const VkAllocationCallbacks* pAllocator,
                                                   VkCommandPool* pCommandPool) {
    return g.CreateCommandPool(device, pCreateInfo, pAllocator, pCommandPool);
}
VKAPI_ATTR VkResult VKAPI_CALL vkCreateDescriptorPool(VkDevice device,
                                                      const VkDescriptorPoolCreateInfo* pCreateInfo,
                                                      const VkAllocationCallbacks* pAllocator,
                                                      VkDescriptorPool* pDescriptorPool) {
    return g.CreateDescriptorPool(device, pCreateInfo, pAllocator, pDescriptorPool);
}
VKAPI_ATTR VkResult VKAPI_CALL vkCreateDescriptorSetLayout(
    VkDevice device, const VkDescriptorSetLayoutCreateInfo* pCreateInfo,
    const VkAllocationCallbacks* pAllocator, VkDescriptorSetLayout* pSetLayout) {
    return g.CreateDescriptorSetLayout(device, pCreateInfo, pAllocator, pSetLayout);
}
// Creating a device does not change the table. Its pointers are the loader's exported functions,
// which find the right driver from the handle on each call, so they serve every device; the price
// is one extra hop compared with pointers fetched for a single device.
VKAPI_ATTR VkResult VKAPI_CALL vkCreateDevice(VkPhysicalDevice physicalDevice,
                                              const VkDeviceCreateInfo* pCreateInfo,
                                              const VkAllocationCallbacks* pAllocator,
                                              VkDevice* pDevice) {
    return g.CreateDevice(physicalDevice, pCreateInfo, pAllocator, pDevice);
}
VKAPI_ATTR VkResult VKAPI_CALL vkCreateFence(VkDevice device, const VkFenceCreateInfo* pCreateInfo,
                                             const VkAllocationCallbacks* pAllocator,
                                             VkFence* pFence) {
    return g.CreateFence(device, pCreateInfo, pAllocator, pFence);
}
VKAPI_ATTR VkResult VKAPI_CALL vkCreateFramebuffer(VkDevice device,
                                                   const VkFramebufferCreateInfo* pCreateInfo,
                                                   const VkAllocationCallbacks* pAllocator,
                                                   VkFramebuffer* pFramebuffer) {
    return g.CreateFramebuffer(device, pCreateInfo, pAllocator, pFramebuffer);
}
// One call can build several pipelines, and pPipelines needs createInfoCount elements. On a
// failure some of them may still have been created while the others are VK_NULL_HANDLE, so the
// caller has to look at each element before cleaning up. A null pipelineCache handle is allowed
// and turns caching off for the call.
VKAPI_ATTR VkResult VKAPI_CALL
vkCreateGraphicsPipelines(VkDevice device, VkPipelineCache pipelineCache, uint32_t createInfoCount,
                          const VkGraphicsPipelineCreateInfo* pCreateInfos,
                          const VkAllocationCallbacks* pAllocator, VkPipeline* pPipelines) {
    return g.CreateGraphicsPipelines(device, pipelineCache, createInfoCount, pCreateInfos,
                                     pAllocator, pPipelines);
}
VKAPI_ATTR VkResult VKAPI_CALL vkCreateImage(VkDevice device, const VkImageCreateInfo* pCreateInfo,
                                             const VkAllocationCallbacks* pAllocator,
                                             VkImage* pImage) {
    return g.CreateImage(device, pCreateInfo, pAllocator, pImage);
}
VKAPI_ATTR VkResult VKAPI_CALL vkCreateImageView(VkDevice device,
                                                 const VkImageViewCreateInfo* pCreateInfo,
                                                 const VkAllocationCallbacks* pAllocator,
                                                 VkImageView* pView) {
    return g.CreateImageView(device, pCreateInfo, pAllocator, pView);
}
// The only entry point in the table without a handle as its first argument, so there is no driver
// to dispatch to yet and the loader handles the call itself. For the rest of the program it is
// normally the first Vulkan call, which makes it the first to go through a null pointer if load()
// was skipped or failed.
VKAPI_ATTR VkResult VKAPI_CALL vkCreateInstance(const VkInstanceCreateInfo* pCreateInfo,
                                                const VkAllocationCallbacks* pAllocator,
                                                VkInstance* pInstance) {
    return g.CreateInstance(pCreateInfo, pAllocator, pInstance);
}
VKAPI_ATTR VkResult VKAPI_CALL vkCreatePipelineLayout(VkDevice device,
                                                      const VkPipelineLayoutCreateInfo* pCreateInfo,
                                                      const VkAllocationCallbacks* pAllocator,
                                                      VkPipelineLayout* pPipelineLayout) {
    return g.CreatePipelineLayout(device, pCreateInfo, pAllocator, pPipelineLayout);
}
VKAPI_ATTR VkResult VKAPI_CALL vkCreateRenderPass(VkDevice device,
                                                  const VkRenderPassCreateInfo* pCreateInfo,
                                                  const VkAllocationCallbacks* pAllocator,
                                                  VkRenderPass* pRenderPass) {
    return g.CreateRenderPass(device, pCreateInfo, pAllocator, pRenderPass);
}
VKAPI_ATTR VkResult VKAPI_CALL vkCreateSampler(VkDevice device,
                                               const VkSamplerCreateInfo* pCreateInfo,
                                               const VkAllocationCallbacks* pAllocator,
                                               VkSampler* pSampler) {
    return g.CreateSampler(device, pCreateInfo, pAllocator, pSampler);
}
VKAPI_ATTR VkResult VKAPI_CALL vkCreateSemaphore(VkDevice device,
                                                 const VkSemaphoreCreateInfo* pCreateInfo,
                                                 const VkAllocationCallbacks* pAllocator,
                                                 VkSemaphore* pSemaphore) {
    return g.CreateSemaphore(device, pCreateInfo, pAllocator, pSemaphore);
}
// The codeSize in pCreateInfo counts bytes although pCode points to 32-bit words: a shader of 100
// words has a codeSize of 400. The forwarder copies nothing, so the code must stay readable until
// the call returns.
VKAPI_ATTR VkResult VKAPI_CALL vkCreateShaderModule(VkDevice device,
                                                    const VkShaderModuleCreateInfo* pCreateInfo,
                                                    const VkAllocationCallbacks* pAllocator,
                                                    VkShaderModule* pShaderModule) {
    return g.CreateShaderModule(device, pCreateInfo, pAllocator, pShaderModule);
}
// A non-null table entry shows only that the loader exports the function. The device must also
// have been created with the swapchain extension enabled, and the same holds for the other
// swapchain calls here: acquiring, presenting, listing the images and destroying.
VKAPI_ATTR VkResult VKAPI_CALL vkCreateSwapchainKHR(VkDevice device,
                                                    const VkSwapchainCreateInfoKHR* pCreateInfo,
                                                    const VkAllocationCallbacks* pAllocator,
                                                    VkSwapchainKHR* pSwapchain) {
    return g.CreateSwapchainKHR(device, pCreateInfo, pAllocator, pSwapchain);
}
// The vkDestroy* functions are forwarded at once: there is no deferred deletion and no wait for
// the GPU. The caller must know that submitted work no longer uses the object, for example from a
// fence or from vkDeviceWaitIdle. A VK_NULL_HANDLE object is accepted and ignored, which lets
// cleanup run over a partly built set of objects.
VKAPI_ATTR void VKAPI_CALL vkDestroyBuffer(VkDevice device, VkBuffer buffer,
                                           const VkAllocationCallbacks* pAllocator) {
    g.DestroyBuffer(device, buffer, pAllocator);
}
// Destroying the pool also frees the command buffers allocated from it, so their handles must not
// be passed to vkFreeCommandBuffers afterwards.
VKAPI_ATTR void VKAPI_CALL vkDestroyCommandPool(VkDevice device, VkCommandPool commandPool,
                                                const VkAllocationCallbacks* pAllocator) {
    g.DestroyCommandPool(device, commandPool, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroyDescriptorPool(VkDevice device, VkDescriptorPool descriptorPool,
                                                   const VkAllocationCallbacks* pAllocator) {
    g.DestroyDescriptorPool(device, descriptorPool, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroyDescriptorSetLayout(VkDevice device,
                                                        VkDescriptorSetLayout descriptorSetLayout,
                                                        const VkAllocationCallbacks* pAllocator) {
    g.DestroyDescriptorSetLayout(device, descriptorSetLayout, pAllocator);
}
// Objects made from the device have to be destroyed before it. The table stays valid, because its
// pointers belong to the library and not to this device, so another device can be created without
// calling load() again.
VKAPI_ATTR void VKAPI_CALL vkDestroyDevice(VkDevice device,
                                           const VkAllocationCallbacks* pAllocator) {
    g.DestroyDevice(device, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroyFence(VkDevice device, VkFence fence,
                                          const VkAllocationCallbacks* pAllocator) {
    g.DestroyFence(device, fence, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroyFramebuffer(VkDevice device, VkFramebuffer framebuffer,
                                                const VkAllocationCallbacks* pAllocator) {
    g.DestroyFramebuffer(device, framebuffer, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroyImage(VkDevice device, VkImage image,
                                          const VkAllocationCallbacks* pAllocator) {
    g.DestroyImage(device, image, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroyImageView(VkDevice device, VkImageView imageView,
                                              const VkAllocationCallbacks* pAllocator) {
    g.DestroyImageView(device, imageView, pAllocator);
}
// The last step of a Vulkan teardown, after the devices and surfaces of the instance. The pointers
// were found by dlsym and not queried from an instance, so they outlive it, and a new instance can
// be created through the same table.
VKAPI_ATTR void VKAPI_CALL vkDestroyInstance(VkInstance instance,
                                             const VkAllocationCallbacks* pAllocator) {
    g.DestroyInstance(instance, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroyPipeline(VkDevice device, VkPipeline pipeline,
                                             const VkAllocationCallbacks* pAllocator) {
    g.DestroyPipeline(device, pipeline, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroyPipelineLayout(VkDevice device, VkPipelineLayout pipelineLayout,
                                                   const VkAllocationCallbacks* pAllocator) {
    g.DestroyPipelineLayout(device, pipelineLayout, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroyRenderPass(VkDevice device, VkRenderPass renderPass,
                                               const VkAllocationCallbacks* pAllocator) {
    g.DestroyRenderPass(device, renderPass, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroySampler(VkDevice device, VkSampler sampler,
                                            const VkAllocationCallbacks* pAllocator) {
    g.DestroySampler(device, sampler, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroySemaphore(VkDevice device, VkSemaphore semaphore,
                                              const VkAllocationCallbacks* pAllocator) {
    g.DestroySemaphore(device, semaphore, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroyShaderModule(VkDevice device, VkShaderModule shaderModule,
                                                 const VkAllocationCallbacks* pAllocator) {
    g.DestroyShaderModule(device, shaderModule, pAllocator);
}
// Takes the instance where most of its neighbours take the device, since a surface belongs to the
// instance. A swapchain made for the surface has to be destroyed first.
VKAPI_ATTR void VKAPI_CALL vkDestroySurfaceKHR(VkInstance instance, VkSurfaceKHR surface,
                                               const VkAllocationCallbacks* pAllocator) {
    g.DestroySurfaceKHR(instance, surface, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkDestroySwapchainKHR(VkDevice device, VkSwapchainKHR swapchain,
                                                 const VkAllocationCallbacks* pAllocator) {
    g.DestroySwapchainKHR(device, swapchain, pAllocator);
}
// Blocks the calling thread until all queues of the device are idle. As the call waits on every
// queue, no other thread may be using one of them meanwhile; the forwarder takes no lock to ensure
// that.
VKAPI_ATTR VkResult VKAPI_CALL vkDeviceWaitIdle(VkDevice device) {
    return g.DeviceWaitIdle(device);
}
// Errors that the void vkCmd* calls could not report come out here, so a result other than
// VK_SUCCESS means the command buffer must not be submitted.
VKAPI_ATTR VkResult VKAPI_CALL vkEndCommandBuffer(VkCommandBuffer commandBuffer) {
    return g.EndCommandBuffer(commandBuffer);
}
// Normally called twice: with pProperties null it writes the number of entries, then it fills an
// array of that size. If the caller's count is too small, as with room for 10 of 12 entries, it
// fills 10 and returns VK_INCOMPLETE, which is positive and passes through here like any other
// code. The other list queries returning VkResult below follow the same scheme.
VKAPI_ATTR VkResult VKAPI_CALL
vkEnumerateDeviceExtensionProperties(VkPhysicalDevice physicalDevice, const char* pLayerName,
                                     uint32_t* pPropertyCount, VkExtensionProperties* pProperties) {
    return g.EnumerateDeviceExtensionProperties(physicalDevice, pLayerName, pPropertyCount,
                                                pProperties);
}
VKAPI_ATTR VkResult VKAPI_CALL vkEnumeratePhysicalDevices(VkInstance instance,
                                                          uint32_t* pPhysicalDeviceCount,
                                                          VkPhysicalDevice* pPhysicalDevices) {
    return g.EnumeratePhysicalDevices(instance, pPhysicalDeviceCount, pPhysicalDevices);
}
// Needed after writing through a mapped pointer when the memory type is not host-coherent. The
// ranges go through as they are, so offsets and sizes must already be multiples of the device's
// nonCoherentAtomSize: with a size of 64, a write to bytes 70 to 90 needs the range at offset 64
// with length 64.
VKAPI_ATTR VkResult VKAPI_CALL vkFlushMappedMemoryRanges(VkDevice device, uint32_t memoryRangeCount,
                                                         const VkMappedMemoryRange* pMemoryRanges) {
    return g.FlushMappedMemoryRanges(device, memoryRangeCount, pMemoryRanges);
}
VKAPI_ATTR void VKAPI_CALL vkFreeCommandBuffers(VkDevice device, VkCommandPool commandPool,
                                                uint32_t commandBufferCount,
                                                const VkCommandBuffer* pCommandBuffers) {
    g.FreeCommandBuffers(device, commandPool, commandBufferCount, pCommandBuffers);
}
// Works only for a pool created with the flag that allows freeing single sets. Sets from other
// pools are given back by resetting or destroying their pool.
VKAPI_ATTR VkResult VKAPI_CALL vkFreeDescriptorSets(VkDevice device,
                                                    VkDescriptorPool descriptorPool,
                                                    uint32_t descriptorSetCount,
                                                    const VkDescriptorSet* pDescriptorSets) {
    return g.FreeDescriptorSets(device, descriptorPool, descriptorSetCount, pDescriptorSets);
}
VKAPI_ATTR void VKAPI_CALL vkFreeMemory(VkDevice device, VkDeviceMemory memory,
                                        const VkAllocationCallbacks* pAllocator) {
    g.FreeMemory(device, memory, pAllocator);
}
VKAPI_ATTR void VKAPI_CALL vkGetBufferMemoryRequirements(
    VkDevice device, VkBuffer buffer, VkMemoryRequirements* pMemoryRequirements) {
    g.GetBufferMemoryRequirements(device, buffer, pMemoryRequirements);
}
// Returns a handle owned by the device, so nothing is created and there is no matching destroy
// call. The family and index must be among those requested when the device was created.
VKAPI_ATTR void VKAPI_CALL vkGetDeviceQueue(VkDevice device, uint32_t queueFamilyIndex,
                                            uint32_t queueIndex, VkQueue* pQueue) {
    g.GetDeviceQueue(device, queueFamilyIndex, queueIndex, pQueue);
}
VKAPI_ATTR void VKAPI_CALL vkGetImageMemoryRequirements(VkDevice device, VkImage image,
                                                        VkMemoryRequirements* pMemoryRequirements) {
    g.GetImageMemoryRequirements(device, image, pMemoryRequirements);
}
VKAPI_ATTR void VKAPI_CALL vkGetPhysicalDeviceMemoryProperties(
    VkPhysicalDevice physicalDevice, VkPhysicalDeviceMemoryProperties* pMemoryProperties) {
    g.GetPhysicalDeviceMemoryProperties(physicalDevice, pMemoryProperties);
}
VKAPI_ATTR void VKAPI_CALL vkGetPhysicalDeviceProperties(VkPhysicalDevice physicalDevice,
                                                         VkPhysicalDeviceProperties* pProperties) {
    g.GetPhysicalDeviceProperties(physicalDevice, pProperties);
}
// Uses the same two calls as the list queries but returns void, so it has no VK_INCOMPLETE to
// signal a short array. The count written back is the number of elements filled in.
VKAPI_ATTR void VKAPI_CALL vkGetPhysicalDeviceQueueFamilyProperties(
    VkPhysicalDevice physicalDevice, uint32_t* pQueueFamilyPropertyCount,
    VkQueueFamilyProperties* pQueueFamilyProperties) {
    g.GetPhysicalDeviceQueueFamilyProperties(physicalDevice, pQueueFamilyPropertyCount,
                                             pQueueFamilyProperties);
}
VKAPI_ATTR VkResult VKAPI_CALL
vkGetPhysicalDeviceSurfaceCapabilitiesKHR(VkPhysicalDevice physicalDevice, VkSurfaceKHR surface,
                                          VkSurfaceCapabilitiesKHR* pSurfaceCapabilities) {
    return g.GetPhysicalDeviceSurfaceCapabilitiesKHR(physicalDevice, surface, pSurfaceCapabilities);
}
// The surface queries depend on the surface as well as on the physical device, so an answer for
// one window's surface does not carry over to another. They also need the surface extension
// enabled in the instance, whatever the lookup in load() found.
VKAPI_ATTR VkResult VKAPI_CALL vkGetPhysicalDeviceSurfaceFormatsKHR(
    VkPhysicalDevice physicalDevice, VkSurfaceKHR surface, uint32_t* pSurfaceFormatCount,
    VkSurfaceFormatKHR* pSurfaceFormats) {
    return g.GetPhysicalDeviceSurfaceFormatsKHR(physicalDevice, surface, pSurfaceFormatCount,
                                                pSurfaceFormats);
}
VKAPI_ATTR VkResult VKAPI_CALL vkGetPhysicalDeviceSurfacePresentModesKHR(
    VkPhysicalDevice physicalDevice, VkSurfaceKHR surface, uint32_t* pPresentModeCount,
    VkPresentModeKHR* pPresentModes) {
    return g.GetPhysicalDeviceSurfacePresentModesKHR(physicalDevice, surface, pPresentModeCount,
                                                     pPresentModes);
}
// Two answers come back: the VkResult says whether the query worked, and pSupported whether this
// queue family can present to the surface. A caller that checks only the result would take a
// family that cannot present for a usable one.
VKAPI_ATTR VkResult VKAPI_CALL vkGetPhysicalDeviceSurfaceSupportKHR(VkPhysicalDevice physicalDevice,
                                                                    uint32_t queueFamilyIndex,
                                                                    VkSurfaceKHR surface,
                                                                    VkBool32* pSupported) {
    return g.GetPhysicalDeviceSurfaceSupportKHR(physicalDevice, queueFamilyIndex, surface,
                                                pSupported);
}
// The images belong to the swapchain and disappear with it, so they are never passed to
// vkDestroyImage; only image views made from them are the caller's to destroy.
VKAPI_ATTR VkResult VKAPI_CALL vkGetSwapchainImagesKHR(VkDevice device, VkSwapchainKHR swapchain,
                                                       uint32_t* pSwapchainImageCount,
                                                       VkImage* pSwapchainImages) {
    return g.GetSwapchainImagesKHR(device, swapchain, pSwapchainImageCount, pSwapchainImages);
}
// The address comes back through ppData, and already includes offset: mapping at offset 256 gives
// a pointer to byte 256 of the memory. A memory object can be mapped only once at a time, and the
// forwarder keeps no count of nested maps.
VKAPI_ATTR VkResult VKAPI_CALL vkMapMemory(VkDevice device, VkDeviceMemory memory,
                                           VkDeviceSize offset, VkDeviceSize size,
                                           VkMemoryMapFlags flags, void** ppData) {
    return g.MapMemory(device, memory, offset, size, flags, ppData);
}
// Like acquiring an image, this can return VK_SUBOPTIMAL_KHR or VK_ERROR_OUT_OF_DATE_KHR,
// typically after a window changed size. Both reach the caller unchanged, and the decision to
// rebuild the swapchain is made there.
VKAPI_ATTR VkResult VKAPI_CALL vkQueuePresentKHR(VkQueue queue,
                                                 const VkPresentInfoKHR* pPresentInfo) {
    return g.QueuePresentKHR(queue, pPresentInfo);
}
// A queue may be used by one thread at a time, for submitting, presenting and waiting alike, and
// no lock is added here, so callers on several threads need their own. The fence may be
// VK_NULL_HANDLE when nobody waits for the batch.
VKAPI_ATTR VkResult VKAPI_CALL vkQueueSubmit(VkQueue queue, uint32_t submitCount,
                                             const VkSubmitInfo* pSubmits, VkFence fence) {
    return g.QueueSubmit(queue, submitCount, pSubmits, fence);
}
VKAPI_ATTR VkResult VKAPI_CALL vkQueueWaitIdle(VkQueue queue) { return g.QueueWaitIdle(queue); }
VKAPI_ATTR VkResult VKAPI_CALL vkResetCommandPool(VkDevice device, VkCommandPool commandPool,
                                                  VkCommandPoolResetFlags flags) {
    return g.ResetCommandPool(device, commandPool, flags);
}
// A fence has to be unsignalled when it is handed to a submit. Resetting it only just before that
// submit matters: if the code returns early between the two calls, a later wait on the fence has
// nothing to signal it.
VKAPI_ATTR VkResult VKAPI_CALL vkResetFences(VkDevice device, uint32_t fenceCount,
                                             const VkFence* pFences) {
    return g.ResetFences(device, fenceCount, pFences);
}
VKAPI_ATTR void VKAPI_CALL vkUnmapMemory(VkDevice device, VkDeviceMemory memory) {
    g.UnmapMemory(device, memory);
}
// Writes and copies are two separate count and array pairs, and either count may be 0. Nothing is
// returned, so a mistake in the descriptors is not reported at this point.
VKAPI_ATTR void VKAPI_CALL vkUpdateDescriptorSets(VkDevice device, uint32_t descriptorWriteCount,
                                                  const VkWriteDescriptorSet* pDescriptorWrites,
                                                  uint32_t descriptorCopyCount,
                                                  const VkCopyDescriptorSet* pDescriptorCopies) {
    g.UpdateDescriptorSets(device, descriptorWriteCount, pDescriptorWrites, descriptorCopyCount,
                           pDescriptorCopies);
}
// The timeout is in nanoseconds: 1,000,000,000 is one second, and UINT64_MAX in practice waits
// without limit. When it runs out the result is VK_TIMEOUT, a positive code, so a test for
// negative values alone would read it as a completed wait. With waitAll false, one signalled fence
// is enough, and the result does not say which one.
VKAPI_ATTR VkResult VKAPI_CALL vkWaitForFences(VkDevice device, uint32_t fenceCount,
                                               const VkFence* pFences, VkBool32 waitAll,
                                               uint64_t timeout) {
    return g.WaitForFences(device, fenceCount, pFences, waitAll, timeout);
}

}  // extern "C"
