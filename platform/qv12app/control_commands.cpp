/*
 * Parses one control command line and answers it. The line is split at the first space into a verb
 * and an argument, and the verb is dispatched to the simulator to list, plug, unplug or reload.
 * Each outcome becomes an answer through controlAnswer. Adapter names arrive as UTF-8 and are
 * converted to the world's single-byte form before the simulator sees them, then converted back to
 * UTF-8 when shown.
 */
#include "platform/qv12app/control_commands.h"

#include "platform/qv12app/control_channel.h"
#include "platform/qv12app/simulator.h"
#include "platform/qv12app/single_byte_text.h"

namespace qv {
namespace {

constexpr std::string_view kCommands = "list, plug NAME, unplug NAME or reload [FILE]";

std::string adapterNames(const std::vector<AdapterPresence>& adapters)
{
    // Goes into error answers so the client sees which names would have been accepted; e.g. two
    // adapters give: the world has "A", "B".
    if (adapters.empty())
        return "the world has no adapters";
    std::string names = "the world has";
    for (std::size_t i = 0; i < adapters.size(); ++i)
        names += (i == 0 ? " \"" : ", \"") + utf8FromSingleByte(adapters[i].name) + "\"";
    return names;
}

std::string list(Simulator& simulator)
{
    const auto file = simulator.worldFile();
    // One line per adapter; ", opened" is added only while it has an open handle.
    std::string text = file ? "world file: " + *file + "\n" : "world: not from a file\n";
    for (const AdapterPresence& adapter : simulator.adapterPresence()) {
        text += utf8FromSingleByte(adapter.name) + ": " + (adapter.present ? "plugged in" : "unplugged");
        text += adapter.open ? ", opened\n" : "\n";
    }
    return controlAnswer(true, text);
}

std::string setPresent(Simulator& simulator, std::string_view name, bool present)
{
    const char* verb = present ? "plug" : "unplug";
    // An empty name comes from "plug" alone or from "plug " with a trailing space.
    if (name.empty())
        return controlAnswer(false, std::string(verb) + " needs an adapter name");
    // Names come as the terminal types them (UTF-8); the world holds them single-byte.
    if (!simulator.setPresent(singleByteFromUtf8(name), present))
        return controlAnswer(false, "no adapter named \"" + std::string(name) + "\": "
                                        + adapterNames(simulator.adapterPresence()));
    return controlAnswer(true, std::string(name) + (present ? ": plugged in" : ": unplugged"));
}

std::string reload(Simulator& simulator, std::string_view path)
{
    // An empty path passes through and asks the simulator to reload from where the world came
    // from; a relative path is refused before the simulator is asked.
    if (!path.empty() && path.front() != '/')
        return controlAnswer(false, "reload needs an absolute path, not \"" + std::string(path) + "\"");
    // reloadWorld gives a problem text on failure; no text means the load succeeded.
    if (const auto problem = simulator.reloadWorld(std::string(path)))
        return controlAnswer(false, *problem);
    const auto file = simulator.worldFile();
    return controlAnswer(true, file ? "world loaded from " + *file : "built-in world loaded");
}

} // namespace

std::string answerControlCommand(Simulator& simulator, std::string_view command)
{
    // A command holding a NUL byte is refused before any parsing.
    if (command.find('\0') != std::string_view::npos)
        return controlAnswer(false, "the command holds a NUL byte");
    const std::size_t space = command.find(' ');
    const std::string_view verb = command.substr(0, space);
    // Only the first space splits, so "plug My Card" names "My Card"; without a space the argument
    // is empty.
    const std::string_view argument = space == std::string_view::npos ? std::string_view() : command.substr(space + 1);
    // list takes no argument, so "list x" falls through to the unknown-command answer.
    if (verb == "list" && argument.empty())
        return list(simulator);
    if (verb == "plug" || verb == "unplug")
        return setPresent(simulator, argument, verb == "plug");
    if (verb == "reload")
        return reload(simulator, argument);
    // Checked after the verbs: an empty command has an empty verb, matches none of them, and gets
    // this answer rather than the unknown-command one.
    if (command.empty())
        return controlAnswer(false, "empty command; expected " + std::string(kCommands));
    // Only the first 80 bytes of the command are echoed back, which keeps the error answer short.
    return controlAnswer(false, "unknown command \"" + std::string(command.substr(0, 80)) + "\"; expected "
                                    + std::string(kCommands));
}

} // namespace qv
