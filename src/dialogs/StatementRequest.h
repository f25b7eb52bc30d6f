#pragma once

#include <string>

#include "platform/OleDate.h"
#include "platform/gui/Dialog.h"

inline constexpr int IDD_PLYX_REQUEST_STATEMENT = 1500;
inline constexpr int IDC_STATEMENT_FROM = 1644;
inline constexpr int IDC_STATEMENT_SINCE_OPENED = 1645;
inline constexpr int IDC_STATEMENT_TO = 1403;
inline constexpr int IDC_STATEMENT_NOW = 1085;
inline constexpr int IDC_STATEMENT_FORMAT = 1008;
inline constexpr int IDC_STATEMENT_LANGUAGE = 1135;

// Which account statement the forex broker should produce: the period (from
// 0 means since the account was opened, to 0 means now), the file format and
// the language. The broker adapter reads the results after IDOK.
class DLG_PLYXRequestStatement : public plat::Dialog {
public:
    static constexpr const char* kReportName = "REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT";

    explicit DLG_PLYXRequestStatement(QWidget* parent = nullptr);

    const plat::OleDate& From() const { return m_from; }
    const plat::OleDate& To() const { return m_to; }
    const std::string& FormatCode() const { return m_format; }
    const std::string& LanguageCode() const { return m_language; }
    const std::string& ReportName() const { return m_reportName; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSinceOpened();
    void OnNow();

    plat::OleDate m_from;
    plat::OleDate m_to;
    std::string m_format;
    std::string m_language;
    std::string m_reportName;
};
