#pragma once
// The connection-extend question of the remote link: "Yes" asks the device for 20 more minutes
// (request 2), "No" closes the question.
#include <QDialog>

class RemoteExtendRequest : public QDialog {
    Q_OBJECT
public:
    explicit RemoteExtendRequest(QWidget* parent = nullptr);
signals:
    void Extend();
};
