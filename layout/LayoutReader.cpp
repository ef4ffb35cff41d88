/*
 * Reads one dialog's layout from an XML file or text into a DialogInfo. Matching DialogInfo
 * elements under WindowInformation give the dialog texts, their named group gives the dialog
 * fields and controls, and StringInfo elements anywhere below give strings. A missing required
 * attribute throws LayoutError from Attribute and ends the read at that point.
 */
#include "layout/LayoutReader.h"

#include "layout/LayoutParsers.h"
#include "layout/StyleNames.h"
#include "platform/shell/Folders.h"

#include <pugixml.hpp>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An attribute that is present but empty returns ""; only absence throws, and the message gives
// the element name and its byte offset.
std::string_view Attribute(const pugi::xml_node& element, const char* name) {
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        throw LayoutError("layout: attribute \"" + std::string(name) + "\" is missing on <" + element.name() +
                          "> at byte " + std::to_string(element.offset_debug()));
    return attribute.value();
}

// Every element of that name below `root`, in document order. Iterative, so that deep
// nesting cannot exhaust the stack.
template <class Visit>
void ForEachDescendant(const pugi::xml_node& root, std::string_view name, Visit visit) {
    // Pre-order walk: descend to the first child when there is one, otherwise climb until some
    // ancestor below root has a next sibling. The root itself is never visited, and reaching root
    // again ends the walk.
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_element && name == node.name())
            visit(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root)
            break;
        node = node.next_sibling();
    }
}

// Only direct children are checked, unlike ForEachDescendant.
pugi::xml_node FirstChildElement(const pugi::xml_node& parent, std::string_view name) {
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && name == child.name())
            return child;
    return {};
}

// The raw text and its parsed value are kept together; with fewer than two commas the value stays
// as it was, which is 0 for a fresh control.
void ReadColor(const pugi::xml_node& element, const char* name, std::string& text, platform::ColorRef& color) {
    text = Attribute(element, name);
    ParseColor(text, color);
}

// Attributes are read in this order, so a missing one throws midway and the control is never added
// to the map.
CtrlInfo ReadControl(const pugi::xml_node& element, const std::string& base) {
    // Starts empty, colours and position included: a malformed text in this element
    // must not inherit the values of the previous control.
    CtrlInfo ctrl;
    ctrl.CtrlID = ParseNumber(Attribute(element, "CtrlID"));
    ctrl.CtrlBGPath = platform::shell::JoinLayoutPath(base, Attribute(element, "CtrlBGPath"));
    ctrl.CtrlBGStatusCount = ParseNumber(Attribute(element, "CtrlBGStatusCount"));
    ReadColor(element, "CtrlBGColor", ctrl.CtrlBGColor, ctrl.CtrlBGColorRgb);
    ReadColor(element, "CtrlBorderColor", ctrl.CtrlBorderColor, ctrl.CtrlBorderColorRgb);
    ctrl.CtrlPaintMode = ParseNumber(Attribute(element, "CtrlPaintMode"));
    ctrl.CtrlClass = Attribute(element, "CtrlClass");
    ParseStyle(Attribute(element, "CtrlStyle"), ctrl.CtrlStyle);
    ctrl.CtrlPosType = ParseNumber(Attribute(element, "CtrlPosType"));
    ParseRect(Attribute(element, "CtrlPos"), ctrl.CtrlPos);
    ctrl.CtrlShow = ParseNumber(Attribute(element, "CtrlShow"));
    ctrl.CtrlText = Attribute(element, "CtrlText");
    ParseOffset(Attribute(element, "CtrlTextOffSet"), ctrl.CtrlTextOffSet);
    ReadColor(element, "CtrlTextColor", ctrl.CtrlTextColor, ctrl.CtrlTextColorRgb);
    ctrl.CtrlFont = Attribute(element, "CtrlFont");
    ctrl.CtrlFontSize = ParseNumber(Attribute(element, "CtrlFontSize"));
    ctrl.CtrlDiscrip = Attribute(element, "CtrlDiscrip");
    return ctrl;
}

void ReadGroup(DialogInfo& info, const pugi::xml_node& group) {
    const std::string base = platform::shell::GetDataHomePath();
    info.DialogBGPath = platform::shell::JoinLayoutPath(base, Attribute(group, "DialogBGPath"));
    ReadColor(group, "DialogBGColor", info.DialogBGColor, info.DialogBGColorRgb);
    info.DlgPaintMode = ParseNumber(Attribute(group, "DlgPaintMode"));
    ParseOffset(Attribute(group, "DlgTextOffSet"), info.DlgTextOffSet);
    ReadColor(group, "DlgTextColor", info.DlgTextColor, info.DlgTextColorRgb);
    info.DialogFont = Attribute(group, "DialogFont");
    info.DialogFontSize = ParseNumber(Attribute(group, "DialogFontSize"));
    ParseRect(Attribute(group, "DialogPos"), info.DialogPos);

    // try_emplace keeps the first control of each CtrlID; later duplicates are read and dropped.
    ForEachDescendant(group, "CtrlInfo", [&](const pugi::xml_node& element) {
        CtrlInfo ctrl = ReadControl(element, base);
        info.ctrlInfoMap.try_emplace(ctrl.CtrlID, std::move(ctrl));
    });
}

void ReadDialog(DialogInfo& info, const pugi::xml_node& dialog, std::string_view groupName) {
    info.DialogText = Attribute(dialog, "DialogText");
    info.DialogDiscrip = Attribute(dialog, "DialogDiscrip");
    // Only the first group element with that name directly under the dialog is read.
    if (pugi::xml_node group = FirstChildElement(dialog, groupName))
        ReadGroup(info, group);

    // Strings sit anywhere below the dialog, also inside the group.
    ForEachDescendant(dialog, "StringInfo", [&](const pugi::xml_node& element) {
        std::string id(Attribute(element, "StringID"));
        // The first StringValue of each StringID wins, across every matching dialog.
        info.stringInfoMap.try_emplace(std::move(id), Attribute(element, "StringValue"));
    });
}

void ReadDocument(DialogInfo& info, const pugi::xml_document& document, int32_t dialogID, std::string_view groupName) {
    // No early stop: a later dialog of the same number adds to the record.
    ForEachDescendant(document, "DialogInfo", [&](const pugi::xml_node& dialog) {
        // Dialogs nested anywhere else are ignored.
        if (std::string_view(dialog.parent().name()) != "WindowInformation")
            return;
        // The id goes through ParseNumber, so "12abc" matches dialog 12.
        if (ParseNumber(Attribute(dialog, "DialogID")) != dialogID)
            return;
        info.DialogID = dialogID;
        ReadDialog(info, dialog, groupName);
    });
}

// Only regular files are read: a directory or a device would make the XML library ask
// for an absurd buffer or block.
std::optional<std::string> ReadRegularFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO before fstat rejects it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> contents;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        contents.emplace();
        char block[16384];
        ssize_t count;
        // The loop goes on through EINTR and ends at end of file (0) or at another error.
        while ((count = read(fd, block, sizeof block)) > 0 || (count < 0 && errno == EINTR))
            if (count > 0)
                contents->append(block, size_t(count));
        // A read error drops the partial contents, so nothing half-read gets parsed.
        if (count < 0)
            contents.reset();
    }
    close(fd);
    return contents;
}

void ReadText(DialogInfo& info, std::string_view text, int32_t dialogID, std::string_view groupName) {
    // A document that does not parse counts as empty: nothing matches.
    pugi::xml_document document;
    if (document.load_buffer(text.data(), text.size()))
        ReadDocument(info, document, dialogID, groupName);
}

} // namespace

bool ReadLayoutFile(DialogInfo& info, const std::string& path, int32_t dialogID, std::string_view groupName) {
    // Reset first, so every early return leaves an empty record.
    info = DialogInfo{};
    if (path.empty())
        return false;
    // A file that cannot be opened or read is not an error: the record stays empty and the result
    // is true.
    if (std::optional<std::string> text = ReadRegularFile(path))
        ReadText(info, *text, dialogID, groupName);
    return true;
}

void ReadLayoutText(DialogInfo& info, std::string_view text, int32_t dialogID, std::string_view groupName) {
    info = DialogInfo{};
    ReadText(info, text, dialogID, groupName);
}
