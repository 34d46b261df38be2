/*
 * Each bus call is routed by its path: the factory path creates objects and counts server locks,
 * while a created path leads to one host object. For a host method the call's signature is
 * compared with a static table, its arguments are decoded into records owned by a reader, and the
 * method runs only if decoding refused nothing. The two maps of the server, objects by path and
 * locks by client, are the shared state; releasing, a departing client and destruction all give
 * back what those maps record. Events go the other way, from the host object through its sink to a
 * signal on the object's own path.
 */
#include "app/StartGameServer.h"

#include "app/ExeModule.h"

#include <cstring>
#include <functional>
#include <utility>

namespace {

// Written by hand, in dispatch-id order; the method table below follows it and a test holds
// the two together.
const char kInterfaceXml[] = R"(  <interface name="Kestrin.IStartGame">
    <method name="ShowWindow"/>
    <method name="AddPerson"><arg name="per" type="ay" direction="in"/></method>
    <method name="SetMe"><arg name="str" type="ay" direction="in"/></method>
    <method name="SetSeatNum"><arg name="num" type="n" direction="in"/></method>
    <method name="SetGameSockIp"><arg name="ipstr" type="ay" direction="in"/><arg name="port" type="n" direction="in"/></method>
    <method name="SetChatSockIp"><arg name="ipstr" type="ay" direction="in"/><arg name="port" type="n" direction="in"/></method>
    <method name="AddRoomInfo"><arg name="deskno" type="n" direction="in"/><arg name="levelnum" type="n" direction="in"/><arg name="levels" type="an" direction="in"/></method>
    <method name="SetWatchStyle"><arg name="iswatch" type="n" direction="in"/></method>
    <method name="SetFontFactor"><arg name="fontstr" type="ay" direction="in"/><arg name="fontcharset" type="i" direction="in"/></method>
    <method name="SetSubType"><arg name="servicetype" type="n" direction="in"/><arg name="gametype" type="n" direction="in"/><arg name="subtype" type="n" direction="in"/><arg name="termtype" type="n" direction="in"/></method>
    <method name="SetAdvUrl"><arg name="gameadv" type="ay" direction="in"/><arg name="tableadv" type="ay" direction="in"/></method>
    <method name="SetProxyStyle"><arg name="isuseproxy" type="n" direction="in"/><arg name="issock4" type="n" direction="in"/><arg name="ispasswd" type="n" direction="in"/></method>
    <method name="SetProxy"><arg name="ipstr" type="ay" direction="in"/><arg name="port" type="n" direction="in"/><arg name="username" type="aay" direction="in"/><arg name="passwd" type="aay" direction="in"/></method>
    <method name="SetListHead"><arg name="listhead" type="ay" direction="in"/><arg name="size" type="n" direction="in"/></method>
    <method name="SetComInfo"><arg name="cominfo" type="ay" direction="in"/></method>
    <method name="SetReviewFileName"><arg name="filename" type="ay" direction="in"/></method>
    <method name="SetDoubleStyle"><arg name="isdouble" type="n" direction="in"/></method>
    <method name="SetDllFileName"><arg name="filename" type="ay" direction="in"/></method>
    <method name="SetCurrentDirectory"><arg name="filename" type="ay" direction="in"/></method>
    <method name="Join_Team"><arg name="username" type="ay" direction="in"/><arg name="joined_id" type="i" direction="in"/></method>
    <method name="SetAdvMessage"><arg name="chatinfo" type="ay" direction="in"/><arg name="size" type="n" direction="in"/><arg name="linkstr" type="ay" direction="in"/><arg name="chatstr" type="ay" direction="in"/></method>
    <method name="SetLevel"><arg name="score_per_level" type="i" direction="in"/></method>
    <method name="AddLevelInfo"><arg name="info" type="ay" direction="in"/></method>
    <method name="AddRoomInfo1"><arg name="deskno" type="n" direction="in"/><arg name="sendtime" type="n" direction="in"/><arg name="roomid" type="n" direction="in"/></method>
    <method name="SetMyID"><arg name="id" type="i" direction="in"/></method>
    <method name="ShowInstantMessage"><arg name="fromid" type="i" direction="in"/><arg name="toid" type="i" direction="in"/><arg name="message" type="ay" direction="in"/><arg name="size" type="n" direction="in"/></method>
    <method name="SetPageUrl"><arg name="pageurl" type="ay" direction="in"/><arg name="helpurl" type="ay" direction="in"/></method>
  </interface>
  <interface name="Kestrin._IStartGameEvents">
    <signal name="AgreeOrNot"><arg name="roomno" type="n"/><arg name="isagree" type="n"/><arg name="joined_id" type="i"/></signal>
  </interface>
)";

// Kept apart from the interface text above so that the document for the interface file does not
// contain it; Introspect puts the two together for a live object.
const char kUnknownXml[] = R"(  <interface name="Kestrin.IUnknown">
    <method name="Release"/>
  </interface>
)";

// The argument types here must agree with CallFactory, which checks for no arguments and for "b"
// by hand and not through the method table.
const char kFactoryXml[] = R"(  <interface name="Kestrin.ClassFactory">
    <method name="CreateInstance"><arg name="instance" type="o" direction="out"/></method>
    <method name="LockServer"><arg name="lock" type="b" direction="in"/></method>
  </interface>
)";

// Decodes one call's arguments; the first refusal is kept and the method is not run.
class ArgumentReader {
public:
    ArgumentReader(const BusCall& call, const char* names) : m_call(call) {
        // Names separated by blanks, in argument order.
        std::string name;
        // "ipstr port" gives {"ipstr", "port"}: the blank pushes the first name and the end of the
        // text leaves the second for the push after the loop. A name's position is its argument
        // index, so a missing name would shift those after it in the refusal messages.
        for (const char* c = names; *c != '\0'; ++c) {
            if (*c == ' ') {
                m_names.push_back(name);
                name.clear();
            } else {
                name += *c;
            }
        }
        // An empty list, as ShowWindow has, must add no name at all.
        if (!name.empty()) {
            m_names.push_back(name);
        }
    }

    // The typed getters rely on CallInstance having matched the signature first. With a matching
    // signature the index exists and the variant holds the type asked for; otherwise at() or
    // std::get would throw.
    std::int16_t Int16(std::size_t index) const { return std::get<std::int16_t>(At(index)); }
    std::int32_t Int32(std::size_t index) const { return std::get<std::int32_t>(At(index)); }
    // Refers into the call's own arguments and copies nothing, so a caller that keeps the array
    // longer than the call must copy it.
    const std::vector<std::int16_t>& Int16Array(std::size_t index) const {
        return std::get<std::vector<std::int16_t>>(At(index));
    }

    // The record lives in this reader under its argument index, so two texts of one call get
    // separate records. The pointer stays good while later arguments are decoded, because
    // inserting into a std::map does not move its elements. After a refusal a pointer still comes
    // back, but the caller must not run the method with it.
    GAMESTR* Text(std::size_t index) {
        auto& record = m_texts[index];
        if (!GameStrFromBytes(record, Bytes(index))) {
            Refuse(index, Bytes(index).size(), sizeof record.str);
        }
        return &record;
    }
    // Works as Text does, with its own map because the record type, and with it the length limit,
    // differs.
    BIG_GAMESTR* BigText(std::size_t index) {
        auto& record = m_bigTexts[index];
        if (!BigGameStrFromBytes(record, Bytes(index))) {
            Refuse(index, Bytes(index).size(), sizeof record.str);
        }
        return &record;
    }
    // An `aay` standing for a pointer that may be null: no element, or the one record.
    GAMESTR* OptionalText(std::size_t index) {
        // The list tells absent from empty: no element gives null, while one element of zero bytes
        // still goes through the conversion and gives a pointer to a record.
        const auto& list = std::get<std::vector<BusBytes>>(At(index));
        if (list.empty()) {
            return nullptr;
        }
        auto& record = m_texts[index];
        if (list.size() > 1) {
            m_refusal = "argument " + m_names[index] + ": " + std::to_string(list.size()) +
                        " records, at most 1";
        } else if (!GameStrFromBytes(record, list.front())) {
            Refuse(index, list.front().size(), sizeof record.str);
        }
        return &record;
    }
    // There is a single PERSON record per reader, enough for a method with one such argument; a
    // second one in the same call would overwrite the first.
    PERSON* Person(std::size_t index) {
        if (!PersonFromBytes(m_person, Bytes(index))) {
            m_refusal = "argument " + m_names[index] + ": " + std::to_string(Bytes(index).size()) +
                        " bytes, a PERSON is " + std::to_string(kPersonRecordSize);
        }
        return &m_person;
    }

    bool Refused() const { return !m_refusal.empty(); }
    const std::string& Refusal() const { return m_refusal; }

private:
    // Uses at(), so an index beyond the arguments throws instead of reading past the vector.
    const BusValue& At(std::size_t index) const { return m_call.arguments.at(index); }
    const BusBytes& Bytes(std::size_t index) const { return std::get<BusBytes>(At(index)); }
    // A message already present is left alone, so when this is called for two overlong texts the
    // reply names the one decoded first.
    void Refuse(std::size_t index, std::size_t length, std::size_t limit) {
        if (m_refusal.empty()) {
            m_refusal = "argument " + m_names[index] + ": " + std::to_string(length) +
                        " bytes, at most " + std::to_string(limit);
        }
    }

    // Held by reference: the reader must not outlive the call it decodes.
    const BusCall& m_call;
    std::vector<std::string> m_names;
    // Filled on demand, by argument index. SetProxy may use entries 0, 2 and 3, with no entry for
    // the port at 1.
    std::map<std::size_t, GAMESTR> m_texts;
    std::map<std::size_t, BIG_GAMESTR> m_bigTexts;
    PERSON m_person{};
    std::string m_refusal;
};

// Each method decodes into its records first and runs only when nothing was refused.
struct MethodEntry {
    const char* name;
    // The argument types joined without separators, in the form BusSignature gives: "aynaayaay" is
    // ay, n, aay, aay. It must agree with the method's entry in the interface text.
    const char* signature;
    // Used only in refusal messages, so a wrong name here does not change how a call is decoded.
    const char* argumentNames;
    // Works in two steps: calling it decodes the arguments at once and returns a closure, and
    // calling the closure runs the method. The gap between the two is where CallInstance can still
    // refuse. The closure may hold pointers into the reader and a reference to the object, so both
    // must outlive it.
    std::function<std::function<void()>(CStartGame&, ArgumentReader&)> bind;
};

// std::function needs a copyable target, so what a table entry captures must be copyable, as
// numbers, pointers and vectors are.
template <typename Run> std::function<void()> Deferred(Run run) {
    return std::function<void()>(std::move(run));
}

// The table is built on the first call and shared from then on. The decoding sits in the capture
// initialisers, which are evaluated when the closure is made, and not in its body, which would be
// too late for a refusal to stop the method.
const std::vector<MethodEntry>& Methods() {
    using A = ArgumentReader;
    using S = CStartGame;
    static const std::vector<MethodEntry> methods = {
        {"ShowWindow", "", "", [](S& o, A&) { return Deferred([&o] { o.ShowWindow(); }); }},
        {"AddPerson", "ay", "per",
         [](S& o, A& a) { return Deferred([&o, p = a.Person(0)] { o.AddPerson(p); }); }},
        {"SetMe", "ay", "str",
         [](S& o, A& a) { return Deferred([&o, t = a.Text(0)] { o.SetMe(t); }); }},
        {"SetSeatNum", "n", "num",
         [](S& o, A& a) { return Deferred([&o, n = a.Int16(0)] { o.SetSeatNum(n); }); }},
        {"SetGameSockIp", "ayn", "ipstr port",
         [](S& o, A& a) {
             return Deferred([&o, t = a.Text(0), p = a.Int16(1)] { o.SetGameSockIp(t, p); });
         }},
        {"SetChatSockIp", "ayn", "ipstr port",
         [](S& o, A& a) {
             return Deferred([&o, t = a.Text(0), p = a.Int16(1)] { o.SetChatSockIp(t, p); });
         }},
        {"AddRoomInfo", "nnan", "deskno levelnum levels",
         [](S& o, A& a) {
             // The capture copies the array into the closure, so its data stays valid while the
             // method runs. An empty array is turned into null explicitly, since data() of an
             // empty vector need not be null.
             return Deferred([&o, d = a.Int16(0), n = a.Int16(1), l = a.Int16Array(2)] {
                 o.AddRoomInfo(d, n, l.empty() ? nullptr : l.data());
             });
         }},
        {"SetWatchStyle", "n", "iswatch",
         [](S& o, A& a) { return Deferred([&o, n = a.Int16(0)] { o.SetWatchStyle(n); }); }},
        {"SetFontFactor", "ayi", "fontstr fontcharset",
         [](S& o, A& a) {
             return Deferred([&o, t = a.Text(0), c = a.Int32(1)] { o.SetFontFactor(t, c); });
         }},
        {"SetSubType", "nnnn", "servicetype gametype subtype termtype",
         [](S& o, A& a) {
             return Deferred([&o, s = a.Int16(0), g = a.Int16(1), u = a.Int16(2), t = a.Int16(3)] {
                 o.SetSubType(s, g, u, t);
             });
         }},
        {"SetAdvUrl", "ayay", "gameadv tableadv",
         [](S& o, A& a) {
             return Deferred([&o, g = a.Text(0), t = a.Text(1)] { o.SetAdvUrl(g, t); });
         }},
        {"SetProxyStyle", "nnn", "isuseproxy issock4 ispasswd",
         [](S& o, A& a) {
             return Deferred([&o, u = a.Int16(0), s = a.Int16(1), p = a.Int16(2)] {
                 o.SetProxyStyle(u, s, p);
             });
         }},
        {"SetProxy", "aynaayaay", "ipstr port username passwd",
         [](S& o, A& a) {
             // User name and password are decoded independently, so either may be null while the
             // other is given.
             return Deferred([&o, t = a.Text(0), p = a.Int16(1), u = a.OptionalText(2),
                              w = a.OptionalText(3)] { o.SetProxy(t, p, u, w); });
         }},
        {"SetListHead", "ayn", "listhead size",
         [](S& o, A& a) {
             return Deferred([&o, t = a.BigText(0), n = a.Int16(1)] { o.SetListHead(t, n); });
         }},
        {"SetComInfo", "ay", "cominfo",
         [](S& o, A& a) { return Deferred([&o, t = a.Text(0)] { o.SetComInfo(t); }); }},
        {"SetReviewFileName", "ay", "filename",
         [](S& o, A& a) { return Deferred([&o, t = a.Text(0)] { o.SetReviewFileName(t); }); }},
        {"SetDoubleStyle", "n", "isdouble",
         [](S& o, A& a) { return Deferred([&o, n = a.Int16(0)] { o.SetDoubleStyle(n); }); }},
        {"SetDllFileName", "ay", "filename",
         [](S& o, A& a) { return Deferred([&o, t = a.Text(0)] { o.SetDllFileName(t); }); }},
        {"SetCurrentDirectory", "ay", "filename",
         [](S& o, A& a) { return Deferred([&o, t = a.Text(0)] { o.SetCurrentDirectory(t); }); }},
        {"Join_Team", "ayi", "username joined_id",
         [](S& o, A& a) {
             return Deferred([&o, t = a.Text(0), i = a.Int32(1)] { o.Join_Team(t, i); });
         }},
        {"SetAdvMessage", "aynayay", "chatinfo size linkstr chatstr",
         [](S& o, A& a) {
             return Deferred([&o, c = a.BigText(0), n = a.Int16(1), l = a.Text(2),
                              t = a.BigText(3)] { o.SetAdvMessage(c, n, l, t); });
         }},
        {"SetLevel", "i", "score_per_level",
         [](S& o, A& a) { return Deferred([&o, n = a.Int32(0)] { o.SetLevel(n); }); }},
        {"AddLevelInfo", "ay", "info",
         [](S& o, A& a) { return Deferred([&o, t = a.Text(0)] { o.AddLevelInfo(t); }); }},
        {"AddRoomInfo1", "nnn", "deskno sendtime roomid",
         [](S& o, A& a) {
             return Deferred(
                 [&o, d = a.Int16(0), s = a.Int16(1), r = a.Int16(2)] { o.AddRoomInfo1(d, s, r); });
         }},
        {"SetMyID", "i", "id",
         [](S& o, A& a) { return Deferred([&o, n = a.Int32(0)] { o.SetMyID(n); }); }},
        {"ShowInstantMessage", "iiayn", "fromid toid message size",
         [](S& o, A& a) {
             return Deferred([&o, f = a.Int32(0), t = a.Int32(1), m = a.BigText(2),
                              n = a.Int16(3)] { o.ShowInstantMessage(f, t, m, n); });
         }},
        {"SetPageUrl", "ayay", "pageurl helpurl",
         [](S& o, A& a) {
             return Deferred([&o, p = a.Text(0), h = a.Text(1)] { o.SetPageUrl(p, h); });
         }},
    };
    return methods;
}

// SetSeatNum called with a 32-bit number is answered "Call to SetSeatNum has signature 'i',
// expected 'n'".
BusReply WrongSignature(const BusCall& call, const char* expected) {
    return BusReply::Error(kBusErrorInvalidArgs, "Call to " + call.member + " has signature '" +
                                                     BusSignature(call.arguments) +
                                                     "', expected '" + expected + "'");
}

// Also answers a known method name called on the wrong interface, which is why the message carries
// both.
BusReply UnknownMethod(const BusCall& call) {
    return BusReply::Error(kBusErrorUnknownMethod, "No such method '" + call.member +
                                                       "' in interface '" + call.interface + "'");
}

} // namespace

// The string is built once and lives until the program ends, so callers may keep the reference.
const std::string& StartGameInterfaceXml() {
    static const std::string xml = kInterfaceXml;
    return xml;
}

std::string StartGameInterfaceDocument() {
    return "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n" +
           StartGameInterfaceXml() + "</node>\n";
}

class StartGameServer::EventSink final : public IStartGameEvents {
public:
    EventSink(IBusService& bus, std::string path) : m_bus(bus), m_path(std::move(path)) {}
    void AgreeOrNot(std::int16_t roomno, std::int16_t isagree, std::int32_t joined_id) override {
        // The values' C++ types choose the types on the bus: two 16-bit numbers and one 32-bit
        // number give "nni", as the signal is declared. Changing a parameter's type would change
        // the signal.
        m_bus.EmitSignal(m_path, kStartGameEventsInterface, "AgreeOrNot",
                         {roomno, isagree, joined_id});
    }

private:
    IBusService& m_bus;
    std::string m_path;
};

// One object on the bus: the host object, its references by client and the sink that raises
// its event from its path.
struct StartGameServer::Instance {
    // The path is declared before the sink and so is already set when the sink copies it. The
    // object comes after the sink and is destroyed before it, so the sink pointer it holds stays
    // valid for its whole life.
    Instance(IBusService& bus, std::string objectPath)
        : path(std::move(objectPath)), sink(bus, path) {
        object.SetEventSink(&sink);
    }
    std::string path;
    EventSink sink;
    CStartGame object;
    // Filled by CreateInstance, not here. An entry is removed when its count reaches zero, so an
    // empty map means that nobody holds the object.
    std::map<std::string, int> references;
};

StartGameServer::StartGameServer(IBusService& bus) : m_bus(bus) {}

// Takes the tree off the bus first, then returns the server locks that clients still hold. The
// remaining objects are destroyed after this body, with the members, and give back their own
// module locks then.
StartGameServer::~StartGameServer() {
    if (m_exported) {
        m_bus.Unexport(kStartGameFactoryPath);
    }
    // The module counts each lock singly, so a client with a count of 3 needs three Unlock calls.
    for (const auto& [client, count] : m_serverLocks) {
        for (int i = 0; i < count; ++i) {
            ExeModule().Unlock();
        }
    }
}

// The result is remembered so that the destructor does not unexport a path this server failed to
// take.
bool StartGameServer::Start() {
    m_exported = m_bus.Export(kStartGameFactoryPath, *this);
    return m_exported;
}

// Gives no value for a path that was never created or has already been removed.
std::optional<std::string> StartGameServer::Introspect(const std::string& path) const {
    if (path == kStartGameFactoryPath) {
        return std::string(kFactoryXml);
    }
    if (m_instances.count(path) != 0) {
        return std::string(kUnknownXml) + StartGameInterfaceXml();
    }
    return std::nullopt;
}

BusReply StartGameServer::Call(const BusCall& call) {
    if (call.path == kStartGameFactoryPath) {
        return CallFactory(call);
    }
    // A path stops resolving as soon as its last reference is dropped, even if an earlier call on
    // that object is still running.
    const auto found = m_instances.find(call.path);
    if (found == m_instances.end()) {
        return BusReply::Error(kBusErrorUnknownObject, "No such object path '" + call.path + "'");
    }
    // Held for the call: a Release or a departed client meanwhile removes only the path.
    const std::shared_ptr<Instance> instance = found->second;
    return CallInstance(call, instance);
}

BusReply StartGameServer::CallFactory(const BusCall& call) {
    if (call.interface != kClassFactoryInterface) {
        return UnknownMethod(call);
    }
    if (call.member == "CreateInstance") {
        if (!call.arguments.empty()) {
            return WrongSignature(call, "");
        }
        // The number is raised before use, so the first object is /Kestrin/StartGame/1 and the
        // second /Kestrin/StartGame/2. Removing an object does not lower it.
        auto instance = std::make_shared<Instance>(m_bus, std::string(kStartGameFactoryPath) + "/" +
                                                              std::to_string(++m_lastNumber));
        // The creator starts with one reference, so a single Release from it removes the object.
        instance->references[call.sender] = 1;
        m_instances.emplace(instance->path, instance);
        m_bus.WatchClient(call.sender);
        // Wrapped as an object path so that the reply has type "o", as the factory's interface
        // text declares, and not that of a plain string.
        return BusReply::Success({BusObjectPath{instance->path}});
    }
    if (call.member == "LockServer") {
        if (BusSignature(call.arguments) != "b") {
            return WrongSignature(call, "b");
        }
        // Each true adds one lock for this sender and one for the module, keeping the two counts
        // in step; repeated calls add up.
        if (std::get<bool>(call.arguments[0])) {
            ++m_serverLocks[call.sender];
            m_bus.WatchClient(call.sender);
            ExeModule().Lock();
            return BusReply::Success();
        }
        // Only the sender's own locks can be given back, so one client cannot undo another's.
        // After two locks, two unlocks succeed and a third is denied.
        const auto held = m_serverLocks.find(call.sender);
        if (held == m_serverLocks.end()) {
            return BusReply::Error(kBusErrorAccessDenied, "The caller holds no server lock");
        }
        // The entry goes at zero, so that a later unlock finds nothing and is denied instead of
        // taking the count below zero.
        if (--held->second == 0) {
            m_serverLocks.erase(held);
        }
        ExeModule().Unlock();
        return BusReply::Success();
    }
    return UnknownMethod(call);
}

BusReply StartGameServer::CallInstance(const BusCall& call,
                                       const std::shared_ptr<Instance>& instance) {
    if (call.interface == kUnknownInterface && call.member == "Release") {
        if (!call.arguments.empty()) {
            return WrongSignature(call, "");
        }
        // Looked up again because DropReference needs the map position, and its precondition, that
        // the sender holds a reference, is checked here.
        const auto found = m_instances.find(call.path);
        if (found == m_instances.end() || found->second->references.count(call.sender) == 0) {
            return BusReply::Error(kBusErrorAccessDenied,
                                   "The caller holds no reference to " + call.path);
        }
        DropReference(found, call.sender);
        return BusReply::Success();
    }
    if (call.interface != kStartGameInterface) {
        return UnknownMethod(call);
    }
    for (const MethodEntry& method : Methods()) {
        if (call.member != method.name) {
            continue;
        }
        // Must come before the reader is used, since its getters assume matching types.
        if (BusSignature(call.arguments) != method.signature) {
            return WrongSignature(call, method.signature);
        }
        ArgumentReader reader(call, method.argumentNames);
        // Decodes every argument but runs nothing yet. The reader is declared before the closure
        // and so outlives it, which keeps the captured record pointers valid.
        std::function<void()> run = method.bind(instance->object, reader);
        if (reader.Refused()) {
            return BusReply::Error(kBusErrorInvalidArgs, reader.Refusal());
        }
        // May serve further calls before it returns, and those can change the object map. Nothing
        // after it may rely on a map position found earlier; the caller's shared pointer keeps the
        // object alive.
        run();
        return BusReply::Success();
    }
    return UnknownMethod(call);
}

// Expects a valid position and a client with an entry in the object's references; it checks
// neither.
void StartGameServer::DropReference(
    std::map<std::string, std::shared_ptr<Instance>>::iterator found, const std::string& client) {
    auto& references = found->second->references;
    const auto held = references.find(client);
    if (--held->second == 0) {
        references.erase(held);
    }
    // Erasing drops the map's share of the object. During a Release, Call still holds another, so
    // the object is destroyed as Call returns, after the reply is made. The references variable
    // must not be used past this point.
    if (references.empty()) {
        m_instances.erase(found);
    }
}

// Drops the client's whole count at once, however many references or locks it held. A client that
// held nothing changes nothing.
void StartGameServer::ClientGone(const std::string& uniqueName) {
    for (auto it = m_instances.begin(); it != m_instances.end();) {
        // The next position is taken first, because erasing an element makes its own iterator
        // unusable while the others stay valid.
        auto next = std::next(it);
        auto& references = it->second->references;
        // An object goes only if this client held it and no one else does; with a second holder
        // just the entry is removed.
        if (references.erase(uniqueName) != 0 && references.empty()) {
            m_instances.erase(it);
        }
        it = next;
    }
    if (const auto held = m_serverLocks.find(uniqueName); held != m_serverLocks.end()) {
        // The count is copied before the entry is erased, as it cannot be read afterwards. With
        // the entry gone before the module is unlocked, the destructor cannot return the same
        // locks again.
        const int count = held->second;
        m_serverLocks.erase(held);
        for (int i = 0; i < count; ++i) {
            ExeModule().Unlock();
        }
    }
}
