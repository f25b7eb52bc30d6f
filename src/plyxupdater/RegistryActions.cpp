/*
 * Implements the registry-changing update actions: add a value, delete a key tree, delete a value,
 * and reset an option across an options tree. Each action class loads its fields from an XML
 * element or from a stored registry record and writes them back with Save under a "Type" name.
 * Resolve expands macros against a component, and Execute runs the action. Every Execute first
 * checks the key against the engine's allowed keys. It then works through RegistryKey on the
 * engine's registry and fills text with a line for the log.
 */
#include <cctype>
#include <cstdlib>

#include "plyxupdater/Ciphers.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateActions.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/UpdaterMessages.h"

namespace plyx {

namespace {

// Names map case-sensitively: "string" to 1, "integer" to 2, "binary" to 3. Anything else gives 0,
// which LoadFromXml rejects.
int ValueTypeOf(const std::string& name) {
    return name == "string" ? 1 : name == "integer" ? 2 : name == "binary" ? 3 : 0;
}

// A registry action outside the system's keys is refused as a key that
// cannot be opened.
bool RefuseForeignKey(CUpdateProcess* engine, const std::string& keyName, std::string& message) {
    // Answers true when the key is refused, after filling message and recording error E106, so
    // callers only copy message into their text.
    if (engine->IsAllowedKey(keyName)) {
        return false;
    }
    message = UpdaterMessage(57366, {keyName});
    engine->RecordError(message, 57366, "E106");
    return true;
}

}  // namespace

// Base 0 lets strtoll take the base from the prefix: "0x1F" gives 31, "017" gives 15 and "17"
// gives 17. Text with no leading number gives 0.
std::int32_t ReadAutoBaseInteger(const std::string& text) {
    return static_cast<std::int32_t>(std::strtoll(text.c_str(), nullptr, 0));
}

// --- addkey

bool CAddKeyAction::LoadFromXml(const pugi::xml_node& element) {
    m_keyName = getXmlAttribute(element, "keyname");
    m_valueName = getXmlAttribute(element, "valuename");
    m_value = getXmlAttribute(element, "value");
    const std::string type = getXmlAttribute(element, "valuetype");
    // Reset first, so an element rejected for a missing attribute leaves type 0 rather than the
    // type of an earlier load.
    m_valueType = 0;
    if (m_keyName.empty() || m_valueName.empty() || m_value.empty() || type.empty()) {
        RecordCorruptRecord("E116");
        return false;
    }
    m_valueType = ValueTypeOf(type);
    if (m_valueType == 0) {
        // An unknown type records a general message and a type-specific one together under one
        // error.
        m_engine->RecordError(UpdaterMessage(57358) + "\n" + UpdaterMessage(57362, {type}), 57358, "E104");
        return false;
    }
    return true;
}

bool CAddKeyAction::LoadFromRegistry(const RegistryKey& record) {
    m_keyName = record.QueryStringValue("KeyName");
    m_valueName = record.QueryStringValue("ValueName");
    m_value = record.QueryStringValue("Value");
    m_valueType = static_cast<int>(record.QueryDWORDValue("ValueType", 0));
    // Unlike the XML load, this accepts an empty Value from a stored record. A ValueType outside 1
    // to 3 counts as a corrupt record.
    if (m_keyName.empty() || m_valueName.empty() || m_valueType < 1 || m_valueType > 3) {
        RecordCorruptRecord("E105");
        return false;
    }
    return true;
}

bool CAddKeyAction::Save(RegistryKey& record) {
    return record.SetStringValue("Type", "addkey") && record.SetStringValue("KeyName", m_keyName) &&
           record.SetStringValue("ValueName", m_valueName) && record.SetStringValue("Value", m_value) &&
           record.SetDWORDValue("ValueType", static_cast<std::uint32_t>(m_valueType));
}

bool CAddKeyAction::Resolve(const CComponent* component) {
    m_keyName = m_engine->ExpandMacros(m_keyName, component);
    m_value = m_engine->ExpandMacros(m_value, component);
    // Binary values drop all whitespace, so "hex:0a, ff" becomes "hex:0a,ff" and a Base64 payload
    // split over lines joins up.
    if (m_valueType == 3) {
        std::string packed;
        for (const char c : m_value) {
            if (!std::isspace(static_cast<unsigned char>(c))) {
                packed += c;
            }
        }
        m_value = packed;
    }
    return true;
}

int CAddKeyAction::WriteValue(const RegistryKey& key, std::string& message) {
    // Only message 57391 names both the value and the key; the other numbers get the value name
    // alone.
    const auto failed = [&](int number, const std::string& code) {
        message = number == 57391 ? UpdaterMessage(57391, {m_valueName, m_keyName})
                                  : UpdaterMessage(number, {m_valueName});
        m_engine->RecordError(message, number, code);
        return kActionFailed;
    };
    if (m_valueType == 1) {
        return key.SetStringValue(m_valueName, m_value) ? kActionDone : failed(57391, "E107");
    }
    if (m_valueType == 2) {
        // A negative number keeps its bit pattern: "-1" is stored as 4294967295.
        const auto number = static_cast<std::uint32_t>(ReadAutoBaseInteger(m_value));
        return key.SetDWORDValue(m_valueName, number) ? kActionDone : failed(57391, "E108");
    }
    std::string bytes;
    // The hex form is "hex:" in any case, followed by comma-separated bytes. Each byte is parsed
    // base 16 and cut to its low 8 bits, so "hex:0a,1ff" gives 0x0A and 0xFF. An empty piece gives
    // a zero byte.
    if (m_value.size() >= 4 && std::tolower(static_cast<unsigned char>(m_value[0])) == 'h' &&
        std::tolower(static_cast<unsigned char>(m_value[1])) == 'e' &&
        std::tolower(static_cast<unsigned char>(m_value[2])) == 'x' && m_value[3] == ':') {
        std::size_t start = 4;
        for (;;) {
            const auto comma = m_value.find(',', start);
            const std::string piece =
                m_value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            bytes += static_cast<char>(std::strtoul(piece.c_str(), nullptr, 16) & 0xFF);
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    } else {
        // Any other form is "length,Base64". The decoded payload must hold at least length bytes
        // and is cut to exactly that many, so length 2 with a 4-byte payload stores the first 2.
        const auto comma = m_value.find(',');
        if (comma == std::string::npos) {
            return failed(57392, "E109");
        }
        const long long length = std::strtoll(m_value.substr(0, comma).c_str(), nullptr, 10);
        if (length < 0) {
            return failed(57392, "E109");
        }
        const std::string decoded = Base64Decode(std::string_view(m_value).substr(comma + 1));
        if (static_cast<long long>(decoded.size()) < length) {
            return failed(57392, "E110");
        }
        bytes = decoded.substr(0, static_cast<std::size_t>(length));
    }
    return key.SetBinaryValue(m_valueName, bytes) ? kActionDone : failed(57391, "E111");
}

int CAddKeyAction::Execute(std::string& text) {
    std::string message;
    // The allowed-key check comes before the key is created, so a refused key is never made, not
    // even empty.
    if (RefuseForeignKey(m_engine, m_keyName, message)) {
        text = "Add key action failed: " + message;
        return kActionFailed;
    }
    RegistryKey key(m_engine->Registry());
    if (!key.CreateKeyByPath(m_keyName)) {
        message = UpdaterMessage(57366, {m_keyName});
        m_engine->RecordError(message, 57366, "E106");
        text = "Add key action failed: " + message;
        return kActionFailed;
    }
    const int result = WriteValue(key, message);
    text = result == kActionDone
               ? "Add key action completed: " + m_valueName + " = " + m_value + " added into " + m_keyName
               : "Add key action failed: " + message;
    return result;
}

// --- deletekey

bool CDeleteKeyAction::LoadFromXml(const pugi::xml_node& element) {
    m_keyName = getXmlAttribute(element, "keyname");
    if (m_keyName.empty()) {
        RecordCorruptRecord("E116");
        return false;
    }
    return true;
}

bool CDeleteKeyAction::LoadFromRegistry(const RegistryKey& record) {
    m_keyName = record.QueryStringValue("KeyName");
    if (m_keyName.empty()) {
        RecordCorruptRecord("E116");
        return false;
    }
    return true;
}

bool CDeleteKeyAction::Save(RegistryKey& record) {
    return record.SetStringValue("Type", "deletekey") && record.SetStringValue("KeyName", m_keyName);
}

bool CDeleteKeyAction::Resolve(const CComponent* component) {
    m_keyName = m_engine->ExpandMacros(m_keyName, component);
    return true;
}

int CDeleteKeyAction::Execute(std::string& text) {
    std::string message;
    if (RefuseForeignKey(m_engine, m_keyName, message)) {
        text = "Delete registry key action failed: " + message;
        return kActionFailed;
    }
    // The outcome of the tree delete is not checked, so a missing key still reports done.
    DeleteKeyTreeByPath(m_engine->Registry(), m_keyName);
    text = "Delete registry key action: " + m_keyName;
    return kActionDone;
}

// --- deletekeyvalue

bool CDeleteValueAction::LoadFromXml(const pugi::xml_node& element) {
    m_keyName = getXmlAttribute(element, "keyname");
    m_valueName = getXmlAttribute(element, "valuename");
    return true;
}

bool CDeleteValueAction::LoadFromRegistry(const RegistryKey& record) {
    m_keyName = record.QueryStringValue("KeyName");
    m_valueName = record.QueryStringValue("ValueName");
    if (m_keyName.empty() || m_valueName.empty()) {
        RecordCorruptRecord("E116");
        return false;
    }
    return true;
}

bool CDeleteValueAction::Save(RegistryKey& record) {
    return record.SetStringValue("Type", "deletekeyvalue") && record.SetStringValue("KeyName", m_keyName) &&
           record.SetStringValue("ValueName", m_valueName);
}

bool CDeleteValueAction::Resolve(const CComponent* component) {
    m_keyName = m_engine->ExpandMacros(m_keyName, component);
    return true;
}

int CDeleteValueAction::Execute(std::string& text) {
    std::string message;
    if (RefuseForeignKey(m_engine, m_keyName, message)) {
        text = "Delete value action failed: " + message;
        return kActionFailed;
    }
    RegistryKey key(m_engine->Registry());
    // A key that cannot be opened is reported in the text but still counts as done.
    if (key.OpenKeyByPath(m_keyName)) {
        key.DeleteValue(m_valueName);
        text = "Delete value action: value " + m_valueName + " deleted from " + m_keyName;
    } else {
        text = "Delete value action: can not open key " + m_keyName;
    }
    return kActionDone;
}

// --- resetoption

bool CResetToDefaultOptionAction::LoadFromXml(const pugi::xml_node& element) {
    m_categoryName = getXmlAttribute(element, "categoryname");
    m_valueName = getXmlAttribute(element, "valuename");
    m_rootKeyName = getXmlAttribute(element, "rootkeyname");
    if (m_categoryName.empty() || m_valueName.empty() || m_rootKeyName.empty()) {
        RecordEmptyAttribute("E115");
        return false;
    }
    return true;
}

bool CResetToDefaultOptionAction::LoadFromRegistry(const RegistryKey& record) {
    m_rootKeyName = record.QueryStringValue("rootkeyname");
    m_valueName = record.QueryStringValue("valuename");
    m_categoryName = record.QueryStringValue("categoryname");
    if (m_categoryName.empty() || m_valueName.empty() || m_rootKeyName.empty()) {
        RecordCorruptRecord("E116");
        return false;
    }
    return true;
}

bool CResetToDefaultOptionAction::Save(RegistryKey& record) {
    return record.SetStringValue("Type", "resetoption") &&
           record.SetStringValue("rootkeyname", m_rootKeyName) &&
           record.SetStringValue("valuename", m_valueName) &&
           record.SetStringValue("categoryname", m_categoryName);
}

bool CResetToDefaultOptionAction::Resolve(const CComponent* component) {
    m_rootKeyName = m_engine->ExpandMacros(m_rootKeyName, component);
    return true;
}

// Walks an options tree. At each node, the value is removed from Data\<category>, then every
// subkey of Children is visited the same way, one level deeper. For root R and category C, this
// clears R\Data\C, then R\Children\A\Data\C and so on down. A node without Data or Children is
// passed over.
void CResetToDefaultOptionAction::ResetNode(const std::string& nodePath, int depth) {
    RegistryKey node(m_engine->Registry());
    if (depth > 64 || !node.OpenKeyByPath(nodePath)) {
        return;  // a deeper tree than any options store is a loop or damage
    }
    RegistryKey category(m_engine->Registry());
    if (category.OpenKeyByPath(nodePath + "\\Data\\" + m_categoryName)) {
        category.DeleteValue(m_valueName);
    }
    RegistryKey children(m_engine->Registry());
    if (!children.OpenKeyByPath(nodePath + "\\Children")) {
        return;
    }
    std::string child;
    // EnumSubKey re-reads the subkey list on each call. ResetNode removes only values, never keys,
    // so the indexes stay valid during the walk.
    for (std::uint32_t index = 0; children.EnumSubKey(index, child) == kRegSuccess; ++index) {
        ResetNode(nodePath + "\\Children\\" + child, depth + 1);
    }
}

int CResetToDefaultOptionAction::Execute(std::string& text) {
    // On success the text stays empty; on refusal it holds only the message.
    text.clear();
    std::string message;
    if (RefuseForeignKey(m_engine, m_rootKeyName, message)) {
        text = message;
        return kActionFailed;
    }
    ResetNode(m_rootKeyName, 0);
    return kActionDone;
}

}  // namespace plyx
