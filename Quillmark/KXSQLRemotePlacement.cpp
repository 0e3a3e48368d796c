/*
 * Turns a frame upright around a scaling step and back again, and puts the data label on page
 * items or takes it off through a host command.
 */
#include "KXSQLRemotePlacement.h"

#include "CmdUtils.h"
#include "IClassIDData.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "KXSQLID.h"
#include "KXSQLRubberBox.h"
#include "Utils.h"

void ApplyScaleTypeSettingsUnrotated(UIDRef frame, PMString horizontal, PMString vertical,
                                     bool fits, PMString product)
{
    InterfacePtr<ITransform> transform(frame, UseDefaultIID());
    Utils<IGeometryFacade> geometry;
    if (transform == nullptr || !geometry)
        return;
    const PMReal angle = transform->GetItemRotationAngle();
    // Angle and centre are read before the first turn and kept, since scaling may move the centre.
    // An angle of 30 is passed as 30, then as -30.
    const PMPoint centre = geometry->GetItemsBounds(UIDList(frame)).GetCenter();
    CreateAndProcessRotateItemCmd(frame, centre, angle);
    ApplyScaleTypeSettings(frame, horizontal, vertical, fits, product);
    CreateAndProcessRotateItemCmd(frame, centre, -angle);
}

void ChangeDataLabel(ClassID adornmentCommand, const UIDList& items)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(adornmentCommand));
    if (command == nullptr)
        return;
    InterfacePtr<IClassIDData> adornment(command, UseDefaultIID());
    if (adornment == nullptr)
        return;
    command->SetItemList(items);
    // Adding and removing name the same adornment, so one undoes the other.
    adornment->Set(kKXSQLLblAdornmentBoss);
    CmdUtils::ProcessCommand(command);
}
