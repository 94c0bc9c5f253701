/*
 * Passes the status pump's events and questions to the guide of the start-up wizard, which is
 * looked up again on each call; while the wizard is hidden, the two wizardNeeds questions answer
 * false.
 */
#pragma once
// What the status pump tells the start-up wizard, while it is shown (form1_wizard.cpp).
#include "core/pump/pump_ports.h"

class Form1;
namespace wizard {
class QuickStartWizard;
}

class WizardPumpHooks final : public PumpServices {
public:
    explicit WizardPumpHooks(Form1& window);
    void wizardWriteResult(bool ok) override;
    void wizardClockResult(bool ok) override;
    void wizardConnectionLost() override;
    void wizardReloadParameters() override;
    void hideWizardShowStartPage() override;
    bool wizardNeedsWirelessInfo() const override;
    bool wizardNeedsExtendedStatus() const override;
    void cloudServiceWritten(int record) override;
    bool smsPasswordIsFactoryDefault() const override;

private:
    wizard::QuickStartWizard* shown() const;
    // Held by reference, so the window must outlive this object.
    Form1& w_;
};
