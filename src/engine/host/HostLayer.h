#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What the phone's application layer sends back to the game: a callback text for the object
// "_QVLibraryRuna_" ("tag#$#value#$#action"), or a background / foreground notice.
struct HostMessage {
    enum class Kind {
        NativeCallback,
        DidEnterBackground,
        WillEnterForeground
    };
    Kind kind = Kind::NativeCallback;
    std::string text; // NativeCallback only

    // The method name the game's application object receives it under.
    const char* methodName() const;
};

// The five static entry points of the phone's application layer, behind one interface so the
// desktop can stand in for the phone and tests can record what the game asks. A null parameter
// (Java's null) is an empty optional. Every call is synchronous and main-thread.
class HostLayer {
public:
    virtual ~HostLayer() = default;

    // rz.utils.QVLibraryAndroidRuna
    virtual void android_callaction_void(int action, const std::optional<std::string>& param) = 0;
    virtual void android_callaction_void_callback(int action, int callbackTag, const std::optional<std::string>& param) = 0;
    virtual std::optional<std::string> android_callaction_retstring(int action, const std::optional<std::string>& param) = 0;
    // com.quova.jni.ChannelUtils
    virtual std::optional<std::string> channel_android_call_action_return_string(int action, const std::optional<std::string>& param) = 0;
    // com.quova.jni.AdUtils
    virtual void ad_android_call_action_void(int action, const std::optional<std::string>& param) = 0;

    // Advances the host's own timeline (a playing reward video, a pending dialog). Called once a
    // frame by the engine with unscaled time.
    virtual void Update(double /*unscaledDt*/) {}

    // The window was hidden or shown: the host tells the game as the phone would.
    virtual void NotifyBackground(bool inBackground);

    // Messages queued for the game, oldest first; the caller delivers them one at a time on the
    // main thread. Thread-safe.
    std::vector<HostMessage> TakeMessages();
    void PostMessage(HostMessage message);
    void PostCallback(int tag, const std::string& value, int action);

private:
    std::mutex m_mutex;
    std::vector<HostMessage> m_outbox;
};

// The process-wide host. A desktop stand-in is made on first use; tests and tools may replace it.
// The returned reference is valid until the next SetHost.
HostLayer& Host();
void SetHost(std::unique_ptr<HostLayer> host);

} // namespace engine
