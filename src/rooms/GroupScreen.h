#pragma once

// A screen that works on one group, kept by its number (groupList is rebuilt
// with new records). The screen that opens it hands the number over in
// prepareForSegue, also when it lives in an area that this one cannot name:
//     if (auto *next = dynamic_cast<GroupScreen *>(segue.destination))
//         next->setGroupNumber(number);
class GroupScreen
{
public:
    virtual ~GroupScreen() = default;
    virtual void setGroupNumber(int groupID) = 0;
};
