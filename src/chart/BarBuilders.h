#pragma once

#include <memory>
#include <string>

#include "platform/OleDate.h"

class CChart;

// Decides where the grid periods of a chart's time frame start, for the
// period-separator layer: the layer walks neighbouring bars from the newest
// drawn bar towards the first, asks IsPeriodStart for each pair (newer,
// older) and calls Advance after every true answer. A builder lives for one
// such walk.
class TimeBarBuilder {
public:
    explicit TimeBarBuilder(int mode) : m_mode(mode) {}
    virtual ~TimeBarBuilder() = default;
    TimeBarBuilder(const TimeBarBuilder&) = delete;
    TimeBarBuilder& operator=(const TimeBarBuilder&) = delete;

    virtual bool IsPeriodStart(const plat::OleDate& newer, const plat::OleDate& older) = 0;
    virtual void Advance() = 0;

    // Whether the time frame's natural period (year for monthly bars, day
    // for intraday bars, month otherwise) changes between the two bars.
    bool IsNaturalPeriodStart(const plat::OleDate& newer, const plat::OleDate& older) const;
    // The label at a grid-period start, and at a natural-period start. Month
    // names are the user locale's abbreviated ones (UTF-8). Empty for a time
    // that is not valid.
    std::string FormatTimeLabel(const plat::OleDate& time) const;
    std::string FormatDateLabel(const plat::OleDate& time) const;

    int GetMode() const { return m_mode; }

private:
    int m_mode;
};

// A start every N bars, counted from the newest drawn bar's index.
class PeriodicBarBuilder : public TimeBarBuilder {
public:
    // A period below 1 counts as 1, so a damaged setting marks every bar
    // rather than dividing by zero.
    PeriodicBarBuilder(int mode, int startCount, int period);

    bool IsPeriodStart(const plat::OleDate& newer, const plat::OleDate& older) override;
    void Advance() override;

private:
    int m_counter;
    int m_period;
};

// A start at whole spans back from a first boundary: every N hours or days
// from the newest bar's time, or every week from a chosen weekday's midnight.
class ShortTermTimeBasedBarBuilder : public TimeBarBuilder {
public:
    ShortTermTimeBasedBarBuilder(int mode, const plat::OleDate& boundary, const plat::OleDateSpan& span);

    bool IsPeriodStart(const plat::OleDate& newer, const plat::OleDate& older) override;
    void Advance() override;

private:
    plat::OleDate m_boundary;
    plat::OleDateSpan m_span;
};

// A start each month at day D (the month's last day where it has fewer).
class MonthlyTimeBasedBarBuilder : public TimeBarBuilder {
public:
    // A day of 0 or below counts as 1.
    MonthlyTimeBasedBarBuilder(int mode, int day);

    bool IsPeriodStart(const plat::OleDate& newer, const plat::OleDate& older) override;
    void Advance() override {}

private:
    int m_day;
};

// A start each year when month M begins.
class YearlyTimeBasedBarBuilder : public TimeBarBuilder {
public:
    // The month is clamped to 1 to 12.
    YearlyTimeBasedBarBuilder(int mode, int month);

    bool IsPeriodStart(const plat::OleDate& newer, const plat::OleDate& older) override;
    void Advance() override {}

private:
    int m_month;
};

// The kinds of builder a chart's ruling setting chooses.
enum class BarRulingKind { Periodic = 0, Hourly = 1, Daily = 2, Weekly = 3, Monthly = 4, Yearly = 5 };

// The builder of a ruling kind and its parameter (N, the weekday 0 Sunday to
// 6 Saturday, the day or the month) for a walk that starts at the bar of
// index startCount and time newest; null for a kind outside 0 to 5.
std::unique_ptr<TimeBarBuilder> CreateBarBuilder(int startCount, const plat::OleDate& newest, int mode,
                                                 int kind, int parameter);
