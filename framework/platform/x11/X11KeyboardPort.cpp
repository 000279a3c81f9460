/*
 * Carries the keyboard service's window-system questions to an X server over XCB. TX11KeyboardPort
 * keeps one Connection, opens it on first need and reopens it whenever the link breaks. Each port
 * method asks connection() first and answers 0, false or nothing when no server can be reached.
 * Connection finds client windows by WM_CLASS through the root's stacking tree and reads ICCCM and
 * EWMH properties. It sends activate and close requests to the window manager when one runs, or
 * acts on the window directly otherwise. Replies are freed through XcbReply, and sending is
 * followed by a flush that also drains queued events.
 */
#include "X11KeyboardPort.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointingDevice>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace fmx {

namespace {

// ICCCM's WM_STATE value of an iconified window.
constexpr uint32_t kIconicState = 3;
// EWMH source indication: a request from an application.
constexpr uint32_t kSourceApplication = 1;

// Owns a reply that XCB allocated with malloc, so std::free releases it when the pointer goes out
// of scope.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Waits for the reply to one request; nullptr when the server answered with an error.
template <typename Reply, typename Cookie>
XcbReply<Reply> Await(Reply* (*replyOf)(xcb_connection_t*, Cookie, xcb_generic_error_t**), xcb_connection_t* c,
                      Cookie cookie)
{
    // Any error is freed here and dropped, so callers can tell a failure only by the null reply;
    // freeing a null error does nothing.
    xcb_generic_error_t* error = nullptr;
    Reply* reply = replyOf(c, cookie, &error);
    std::free(error);
    return XcbReply<Reply>(reply, &std::free);
}

}  // namespace

// Owns one XCB connection and the root window of its screen. The destructor disconnects, so
// copying is ruled out to avoid a second disconnect.
class TX11KeyboardPort::Connection {
public:
    Connection(xcb_connection_t* c, xcb_window_t root) : c_(c), root_(root) {}
    ~Connection() { xcb_disconnect(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static std::unique_ptr<Connection> Open(const QByteArray& displayName)
    {
        int screenNumber = 0;
        // An empty name makes XCB use DISPLAY. screenNumber comes back as the screen that the
        // display string selects.
        xcb_connection_t* c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
        // xcb_connect returns a connection object even when it fails, so a failed one is checked
        // and still disconnected to free it.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return nullptr;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
        // Steps the roots iterator to the selected screen, e.g. one step for display ":0.1", so
        // root_ belongs to that screen.
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        return std::make_unique<Connection>(c, screens.data->root);
    }

    bool IsBroken() const { return xcb_connection_has_error(c_) != 0; }
    xcb_connection_t* get() const { return c_; }

    xcb_atom_t Atom(const char* name)
    {
        // Atom ids stay fixed for the life of a server connection, so each name is interned once.
        // The cache lives in Connection and is dropped with it on reconnect.
        const auto known = atoms_.find(name);
        if (known != atoms_.end())
            return known->second;
        // only_if_exists is 0, so the server creates a missing atom. A failed request stores
        // XCB_ATOM_NONE for that name.
        const auto reply = Await(xcb_intern_atom_reply, c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name));
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        atoms_[name] = atom;
        return atom;
    }

    // Top-level client windows of that class (WM_CLASS), top of the stack
    // first; a reparenting window manager's frame holds its client one level down.
    std::vector<xcb_window_t> ClientsOfClass(const QByteArray& className)
    {
        std::vector<xcb_window_t> clients;
        // tops is in stacking order, top first, and classes[i] belongs to tops[i].
        const std::vector<xcb_window_t> tops = ChildrenTopDown(root_);
        const std::vector<std::optional<QByteArray>> classes = ClassesOf(tops);
        for (size_t i = 0; i < tops.size(); ++i) {
            // A window with WM_CLASS is a client and is not searched further. A frame without it
            // is searched one level down, so a client of the wanted class inside a frame is still
            // found.
            if (classes[i]) {
                if (*classes[i] == className)
                    clients.push_back(tops[i]);
                continue;
            }
            const std::vector<xcb_window_t> inner = ChildrenTopDown(tops[i]);
            const std::vector<std::optional<QByteArray>> innerClasses = ClassesOf(inner);
            for (size_t j = 0; j < inner.size(); ++j) {
                // An empty optional never equals className, so inner windows without WM_CLASS are
                // skipped.
                if (innerClasses[j] == className)
                    clients.push_back(inner[j]);
            }
        }
        return clients;
    }

    bool IsViewable(xcb_window_t window)
    {
        // Viewable means mapped with every ancestor mapped. A missing reply, e.g. for a window
        // that has gone, counts as not viewable.
        const auto attributes = Await(xcb_get_window_attributes_reply, c_, xcb_get_window_attributes(c_, window));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    bool IsIconic(xcb_window_t window)
    {
        const xcb_atom_t wmState = Atom("WM_STATE");
        // WM_STATE's property type is the WM_STATE atom itself, and its first 32-bit value is the
        // state.
        const std::vector<uint32_t> state = Property32(window, wmState, wmState);
        if (!state.empty() && state.front() == kIconicState)
            return true;
        // Otherwise the EWMH state list decides: a hidden window carries _NET_WM_STATE_HIDDEN.
        const std::vector<uint32_t> netState = Property32(window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
        return std::find(netState.begin(), netState.end(), Atom("_NET_WM_STATE_HIDDEN")) != netState.end();
    }

    std::optional<TRect> RootRect(xcb_window_t window)
    {
        // Both requests go out before either reply is awaited, so the two answers need one round
        // trip.
        const auto geometryCookie = xcb_get_geometry(c_, window);
        const auto originCookie = xcb_translate_coordinates(c_, window, root_, 0, 0);
        const auto geometry = Await(xcb_get_geometry_reply, c_, geometryCookie);
        const auto origin = Await(xcb_translate_coordinates_reply, c_, originCookie);
        if (!geometry || !origin)
            return std::nullopt;
        // Translating the window's (0, 0) to the root gives its screen origin, e.g. origin (100,
        // 500) and size 800x300 give {100, 500, 900, 800}.
        return TRect{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width, origin->dst_y + geometry->height};
    }

    // A window manager that follows EWMH: the root names its check window,
    // which names itself (a stale property from one that has gone does not).
    bool WindowManagerRuns()
    {
        const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
        const std::vector<uint32_t> named = Property32(root_, check, XCB_ATOM_WINDOW);
        // Property32 returns empty on any failure, so a check window that has gone, or that names
        // another window, fails the comparison.
        return !named.empty() && Property32(named.front(), check, XCB_ATOM_WINDOW) == named;
    }

    void SendClientMessage(xcb_window_t destination, uint32_t eventMask, xcb_window_t window, xcb_atom_t type,
                           const std::array<uint32_t, 5>& data)
    {
        // Format 32 makes the data five 32-bit words, the layout EWMH and ICCCM client messages
        // use.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        std::copy(data.begin(), data.end(), event.data.data32);
        // propagate is 0, so only the mask decides the receiver. The substructure masks reach the
        // window manager listening on the root, and an empty mask reaches the client that created
        // the destination.
        xcb_send_event(c_, 0, destination, eventMask, reinterpret_cast<const char*>(&event));
        Flush();
    }

    // A request about window to the window manager (_NET_ACTIVE_WINDOW, ...),
    // sent to the root window where window managers listen for them.
    void AskWindowManager(xcb_window_t window, const char* request, const std::array<uint32_t, 5>& data)
    {
        // Each request has its own data layout: _NET_ACTIVE_WINDOW takes the source first and then
        // the time, _NET_CLOSE_WINDOW the time first and then the source.
        SendClientMessage(root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, window,
                          Atom(request), data);
    }

    // Sends what is queued; the errors of requests nobody waits for (a window
    // gone meanwhile) are dropped.
    void Flush()
    {
        // connection() also calls this, so events and errors are drained before every port request
        // that reaches the server.
        xcb_flush(c_);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }

private:
    std::vector<xcb_window_t> ChildrenTopDown(xcb_window_t window)
    {
        // A failed query, e.g. for a window destroyed meanwhile, gives no children.
        const auto tree = Await(xcb_query_tree_reply, c_, xcb_query_tree(c_, window));
        if (!tree)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        // The server lists children bottom of the stack first.
        return std::vector<xcb_window_t>(std::make_reverse_iterator(children + xcb_query_tree_children_length(tree.get())),
                                         std::make_reverse_iterator(children));
    }

    // The class half of each window's WM_CLASS ("instance\0class\0"), asked for all at once.
    std::vector<std::optional<QByteArray>> ClassesOf(const std::vector<xcb_window_t>& windows)
    {
        // All requests are queued before the first reply is awaited, so n windows cost one round
        // trip rather than n.
        std::vector<xcb_get_property_cookie_t> cookies;
        for (const xcb_window_t window : windows)
            cookies.push_back(xcb_get_property(c_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256));
        std::vector<std::optional<QByteArray>> classes;
        for (const xcb_get_property_cookie_t cookie : cookies) {
            const auto reply = Await(xcb_get_property_reply, c_, cookie);
            // A window without an 8-bit WM_CLASS gets an empty optional, which ClientsOfClass
            // treats as a frame to look inside.
            if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE) {
                classes.emplace_back();
                continue;
            }
            const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                   xcb_get_property_value_length(reply.get()));
            // For a value holding kbd, NUL, Kbd, NUL, the class is the text after the first NUL,
            // "Kbd". A value with no NUL gives an empty class but still counts as a client.
            const qsizetype end = value.indexOf('\0');
            classes.emplace_back(end < 0 ? QByteArray() : value.mid(end + 1).split('\0').front());
        }
        return classes;
    }

    std::vector<uint32_t> Property32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        // Reads up to 1024 32-bit values. The type must match exactly or nothing is returned.
        const auto reply = Await(xcb_get_property_reply, c_, xcb_get_property(c_, 0, window, property, type, 0, 1024));
        if (!reply || reply->format != 32 || reply->type != type)
            return {};
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes, so dividing by 4 gives the number of 32-bit values.
        return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    std::map<QByteArray, xcb_atom_t> atoms_;
};

TX11KeyboardPort::TX11KeyboardPort(QByteArray displayName) : displayName_(std::move(displayName)) {}

TX11KeyboardPort::~TX11KeyboardPort() = default;

// Every port request that needs the server comes here. A broken link is dropped and a new one
// opened to the same display, and nullptr means no server could be reached.
TX11KeyboardPort::Connection* TX11KeyboardPort::connection()
{
    if (connection_ && connection_->IsBroken())
        connection_.reset();
    if (!connection_)
        connection_ = Connection::Open(displayName_);
    if (connection_)
        connection_->Flush();
    return connection_.get();
}

QString TX11KeyboardPort::KeyboardProgramPath() const
{
    const QString program = QStringLiteral("onboard");
    // Taken from PATH when found; otherwise the bare name is returned and left to the start to
    // resolve or fail.
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}

QString TX11KeyboardPort::KeyboardWindowClass() const
{
    return QStringLiteral("Onboard");
}

TWindowHandle TX11KeyboardPort::FindTopLevelWindow(const QString& className)
{
    Connection* x = connection();
    if (!x)
        return 0;
    // A program may keep unmapped helper windows of the same class above its
    // main one (Onboard's icon palette), so a viewable one is taken first.
    const std::vector<xcb_window_t> clients = x->ClientsOfClass(className.toUtf8());
    // Checked from the top down, so the topmost viewable window wins. Without one, the topmost of
    // the class is returned, and 0 when there is none.
    const auto viewable = std::find_if(clients.begin(), clients.end(),
                                       [x](xcb_window_t window) { return x->IsViewable(window); });
    if (viewable != clients.end())
        return *viewable;
    return clients.empty() ? 0 : clients.front();
}

bool TX11KeyboardPort::IsWindowVisible(TWindowHandle window)
{
    Connection* x = connection();
    // No server, or a window that is unmapped or has gone, answers false.
    return x && x->IsViewable(xcb_window_t(window));
}

bool TX11KeyboardPort::IsWindowMinimised(TWindowHandle window)
{
    Connection* x = connection();
    return x && x->IsIconic(xcb_window_t(window));
}

bool TX11KeyboardPort::IsWindowDisabled(TWindowHandle)
{
    // X has no disabled windows. The nearest thing, a window that asks not to
    // be given the input focus (WM_HINTS), is exactly what an on-screen
    // keyboard does to stay usable, so no window counts as disabled here.
    return false;
}

std::optional<TRect> TX11KeyboardPort::WindowRect(TWindowHandle window)
{
    Connection* x = connection();
    return x ? x->RootRect(xcb_window_t(window)) : std::nullopt;
}

bool TX11KeyboardPort::StartProgram(const QString& path)
{
    // The output and error streams go to the null device, and startDetached leaves the program
    // running after this QProcess is destroyed.
    QProcess process;
    process.setProgram(path);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The keyboard must come up on the X server this port watches.
    if (!displayName_.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(displayName_));
        process.setProcessEnvironment(environment);
    }
    // False when the program cannot be started, which makes the service try
    // StartProgramThroughShell.
    return process.startDetached();
}

void TX11KeyboardPort::StartProgramThroughShell(const QString& path, TWindowHandle)
{
    // Opens the file with the desktop's default handler. The result is ignored, and the owner is
    // not used here.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TX11KeyboardPort::ActivateWindow(TWindowHandle window)
{
    Connection* x = connection();
    if (!x || window == 0)
        return;
    // A running window manager is asked through _NET_ACTIVE_WINDOW, with the request marked as
    // coming from an application.
    if (x->WindowManagerRuns()) {
        x->AskWindowManager(xcb_window_t(window), "_NET_ACTIVE_WINDOW", {kSourceApplication, XCB_CURRENT_TIME, 0, 0, 0});
        return;
    }
    // Without a window manager, the active window is simply the top one.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    // Stack mode Above with no sibling puts the window at the top of its siblings.
    xcb_configure_window(x->get(), xcb_window_t(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
    x->Flush();
}

void TX11KeyboardPort::FocusWindow(TWindowHandle window)
{
    Connection* x = connection();
    if (!x || window == 0)
        return;
    // If the window later becomes unviewable, the focus reverts to its parent.
    xcb_set_input_focus(x->get(), XCB_INPUT_FOCUS_PARENT, xcb_window_t(window), XCB_CURRENT_TIME);
    x->Flush();
}

void TX11KeyboardPort::CloseWindow(TWindowHandle window)
{
    Connection* x = connection();
    if (!x)
        return;
    // As with activation, a running window manager is asked to do the close.
    if (x->WindowManagerRuns()) {
        x->AskWindowManager(xcb_window_t(window), "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, kSourceApplication, 0, 0, 0});
        return;
    }
    // The empty event mask delivers the message to the client that created the window, asking it
    // to close itself.
    x->SendClientMessage(xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT, xcb_window_t(window), x->Atom("WM_PROTOCOLS"),
                         {x->Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0, 0, 0});
}

bool TX11KeyboardPort::IsMultiTouchTablet()
{
    // Without a QGuiApplication the answer is false and no input devices are read.
    return qGuiApp && HasMultiTouchScreen(QInputDevice::devices());
}

bool HasMultiTouchScreen(const QList<const QInputDevice*>& devices)
{
    return std::any_of(devices.begin(), devices.end(), [](const QInputDevice* device) {
        const auto* pointing = qobject_cast<const QPointingDevice*>(device);
        // Needs a touch screen that reports more than one point, e.g. one with 10 points
        // qualifies, while a single-point screen or a touchpad does not.
        return pointing && pointing->type() == QInputDevice::DeviceType::TouchScreen && pointing->maximumPoints() > 1;
    });
}

std::shared_ptr<IVirtualKeyboardPort> MakePlatformKeyboardPort()
{
    return std::make_shared<TX11KeyboardPort>();
}

}  // namespace fmx
