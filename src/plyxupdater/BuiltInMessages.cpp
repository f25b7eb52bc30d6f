/*
 * Holds the program's own message texts, keyed by the numeric ids that calls such as
 * UpdaterMessage(57366, ...) use elsewhere.
 */
#include "plyxupdater/BuiltInMessages.h"

namespace plyx {

// The program's own string table, by message id.
const std::map<std::uint16_t, std::string_view>& BuiltInMessages() {
    // Built once on first use, since C++11 static local initialization is thread-safe, and kept
    // for the life of the program. The views point at string literals with static storage, so they
    // never dangle. Ids are sorted by the map and have gaps, e.g. no 57345, so a lookup must allow
    // for a missing id. Texts use numbered placeholders such as "{0}", with callers passing
    // matching arguments, e.g. one key path for 57366. 57451 uses printf-style %s and 0x%X
    // instead, and 57465 uses only "{1}".
    static const std::map<std::uint16_t, std::string_view> table{
        {57344, "FX Relaypatcher"},
        {57346, "Downloading files\n\n"},
        {57347, "Copying files\n\n"},
        {57348, "Updating system configuration\n\n"},
        {57349, "System error: failed to create update thread."},
        {57350, "Connecting to server..."},
        {57351, "Unable to establish connection with server."},
        {57352, "Downloading descriptor file {0}..."},
        {57353, "Failed to get \"{0}\" file from server.\nStatus code: {1}"},
        {57354, "Error occurred while downloading file \"{0}\"."},
        {57355, "System error: {0}\nDescription: {1}\nSource: {2}"},
        {57356, "Analyzing changes..."},
        {57357, "Error occurred while parsing XML stream.\nReason: {0}\nPosition: ({1},{2})"},
        {57358, "Invalid structure of descriptor file."},
        {57359,
         "Relaypatcher will install new component now ({0}). You should specify target folder. If you don't "
         "choose folder, Relaypatcher will be aborted."},
        {57360, "Reason: Invalid size is specified for file \"{0}\"."},
        {57361, "Reason: Empty attribute value is invalid."},
        {57362, "Reason: Invalid registry type \"{0}\"."},
        {57363, " - Step {0} of {1}"},
        {57366, "System error: failed to open registry key \"{0}\"."},
        {57367, "Previous broken update data are droped\n"},
        {57368, "Preparing to download files..."},
        {57369, "Data are corrupted or system error. Please restart application."},
        {57370, "Component \"{0}\" is not properly installed. You should reinstall application."},
        {57371, "System error: {0}"},
        {57372,
         "Current component: {0}\nCurrent file: {1} of {2}\n\n{3} of {4} {5} at {6} {7}\nTime: {8} of {9}"},
        {57375, "Downloading file {0} ({1} of {2} {3})..."},
        {57376, "Real size of the file \"{0}\" doesn't accord to declared one."},
        {57377, "CRC error. File \"{0}\" is not properly declared or corrupted."},
        {57378, "<unknown>"},
        {57379, "Copying file {0}..."},
        {57380, "Error occurred while starting satellite updater application."},
        {57381,
         "Updater has failed to update some system files.\nPlease login as administrator and start update "
         "again."},
        {57382, "You should reboot your computer to continue update.\nWould you like to do it just now?"},
        {57383, "Preparing to update files..."},
        {57384,
         "Cannot continue update because one of the source file is not found.\nYou should restart updater "
         "application."},
        {57385, "Archive error:\n{0}"},
        {57386, "Extracting file {0}..."},
        {57387, "Failed to open file \"{0}\". Error code - {1}"},
        {57388, "File reading error occurred."},
        {57389, "File writing error occurred."},
        {57390, "Finishing update..."},
        {57391, "Failed to set registry value \"{0}\" for key \"{1}\"."},
        {57392, "Illegal format of binary data string for registry value \"{0}\"."},
        {57393, "Failed to execute command:\n{0}"},
        {57394, "Waiting for external program termination..."},
        {57395, "Failed to load library \"{0}\".\nError code: {1}"},
        {57396, "Entry point {0} not found in \"{1}\"."},
        {57397, "{0} in {1} failed."},
        {57398, "File version information not found in file \"{0}\"."},
        {57399,
         "There is already installed file {0} which supports {1} language. Updating file has the same "
         "version but supports {2} language.\nWould you like to replace existing file?"},
        {57400, "Only one updater instance can be run at once."},
        {57401, "Connecting to middleware server..."},
        {57402, "Downloading updater hosts table..."},
        {57403, "Invalid structure of hosts file."},
        {57404, "Terminal name \"{0}\" is not found in updater hosts table."},
        {57405, "Executable module is not specified for this system. Cannot run application."},
        {57406, "Error occurred while running main application."},
        {57407, "Installing application\n\n"},
        {57408,
         "Install path for component {0} is unknown.\nNOTE: It should be set by installer itself before "
         "running updater in install mode."},
        {57409, "File {0} is busy. Waiting for release..."},
        {57410, "Failed to remove file {0}"},
        {57411,
         "Cannot delete folder \"{0}\" because updater application was build w/o support of folder "
         "deleting."},
        {57412, "You need to reboot your system to finish install."},
        {57413, "Server data error: new system's version don't match to expected one. "},
        {57414, "Choose folder  for {0} component"},
        {57415, "Folder should be specified"},
        {57416, "Lazy copy is failed with error code {0}"},
        {57417, "File {0} can not be opened after lazy copying. Error code is {1}"},
        {57418, "File {0} CRC mismatch: real {1}, declared {2}."},
        {57419, "Forced install new component {0}..."},
        {57420, "Query install folder for {0}..."},
        {57421, "Install folder for {0} does not specified...Relaypatcher will be aborted."},
        {57422, "Can not create {0} file. Error code  - {1}"},
        {57423,
         "Warning: Relaypatcher failed to complete last updating process.\nIt's possible that network "
         "settings are invalid or some firewall\nsoftware is running. Check it or contact your system "
         "administrator.\nIf this problem continues, uninstall then reinstall the application."},
        {57424,
         "Error: It's seemed that there are some serious configuration errors\non your system. Please "
         "reinstall application. We are sorry."},
        {57425, "Preprocessing..."},
        {57426, "Failed to download file {0}.\nAbsolute names are not supported."},
        {57427, "Failed to preprocess descriptor file {0}."},
        {57428, "Failed to download descriptor file {0}."},
        {57429, "Failed to parse descriptor file {0}."},
        {57430, "Failed to preprocess descriptor file {0}.\nInclude depth is too big."},
        {57431, "Failed to preprocess descriptor file {0}.\nInclude syntax is incorrect."},
        {57432, "Preparing to update\n\n"},
        {57433, "Error reading component '{0}': attribute '{1}' was redefined."},
        {57434, "Error reading component '{0}': file '{1}' was redefined."},
        {57435, "Downloading updates info file {0}..."},
        {57436, "Waiting for application termination..."},
        {57437, "Mb"},
        {57438, "Kb"},
        {57439, "Kbps"},
        {57440, "Mbps"},
        {57441, "Downloading file {0}..."},
        {57442, "Server is inactive. Try to login later."},
        {57443, "Error occurred while saving downloading file."},
        {57444,
         "It's possible that there are some configuration problems on your\nsystem. Please try again. If "
         "this problem continues please uninstall\nand reinstall last version of the application."},
        {57445,
         "Trade and update servers are only available during regularly traded market hours.\nIf you have "
         "received this error during regular market hours, there may be a problem\nwith your network "
         "settings or firewall software which is preventing the connection\nto the servers.\nCheck it or "
         "contact your system administrator."},
        {57446,
         "It seems that there are some configuration problems on the update server.\nPlease try again later. "
         "If this problem continues contact techical\nsupport staff."},
        {57447,
         "Check that your have enough free space on the disk where the application\nis installed and try "
         "again. If this problem continues please uninstall and\nreinstall last version of the application."},
        {57448,
         "Check that your have enough free space on the disk where the application\nis installed and try "
         "again. Otherwise it's possible that there are some\nconfiguration problems on the update server. "
         "Please contact techical\nsupport staff. Also you can uninstall and reinstall last version of the "
         "application."},
        {57449,
         "Usage: plyxupdater.exe <options>\nwhere options are:\n\n/host <host> - specifies download host to "
         "connect to\n/system <system> - specifies updating system\n/? - shows this usage "
         "information\n/reset - reset results of previous unfinished updates\n/path <path> - server path to "
         "descriptor file\n/run - run system's defined application after update\n/install <install script "
         "file> - preparing registry for updater\n/profile <connection> - specifies profile name\n/user "
         "<user name> - specifies user name\n/password <password> - specifies password\n/CheckSystemVersion "
         "<version> - expected version of /system after update\n/hostsjsp <URL> - URL of the Hosts.jsp (if "
         "different from /host)\n/connection <name> - connection to check for Active/Inactive in Hosts.jsp"},
        {57450, "Total:"},
        {57451, "Failed to install assembly %s. Error: 0x%X"},
        {57452, "Relaypatcher error report"},
        {57453, "This attachment contains error report."},
        {57457, "An error occurred while updating the application.\nWe are sorry for inconvenience."},
        {57458, "Send Error Report"},
        {57459, "Don't Send"},
        {57460, "\n\n<<More>>\n"},
        {57461, "Please wait..."},
        {57462, "Error Report Details"},
        {57463, "To see what data this error report contains,"},
        {57464, "click here."},
        {57465, "Total report size: {1} bytes"},
        {57466, "Contents of the file:"},
        {57467,
         "Files in the report. You can choose which data will be added to the error report. But it’s "
         "recommended to add all."},
        {57468, "File"},
        {57469, "Size (bytes)"},
        {57470, "Description"},
        {57471, "Could not find mapi32.dll"},
        {57472, "Could not find in mapi32.dll function MAPISendMail"},
        {57473,
         "An error occurred when opening the Send mail dialog.\nPossible causes:\n - The mail client is not "
         "properly installed or configured;\n - This program does not support your mail client.\nPlease, "
         "check your mail client settings. If the settings are all right,\nthen notify the Support service "
         "about this problem and specify your mail client type\nso that we could support it in one of the "
         "future versions of the program."},
        {57474, "Send Mail Error"},
        {57475, "Please tell us about this problem."},
        {57476,
         "We have created an error report that you can send to help us improve this product. We will treat "
         "this report as confidential."},
        {57477, "Close"},
        {57478, "A log of a single update."},
        {57479, "Contains all update logs."},
        {57480, "Contains registry info."},
        {57481, "This file contains important data about environment."},
    };
    // Every call returns a reference to the same static map.
    return table;
}

}  // namespace plyx
