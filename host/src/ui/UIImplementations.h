/*
 * Declares the factory objects so that the kUIFactories table in UIHostClasses.cpp can take their
 * addresses. A const object at namespace scope has internal linkage unless declared extern, so a
 * source file defining one of these needs this declaration in view, or extern on the definition,
 * for the table to link. A new implementation takes a declaration here and an entry in that table,
 * whose fixed size has to grow with it.
 */
#pragma once
// The factories of the host's user-interface implementations, registered with the host's
// classes (UIHostClasses.cpp).

#include "ImplementationFactory.h"

namespace kx
{

extern const ImplementationFactory kSubjectFactory;
extern const ImplementationFactory kControlViewFactory;
extern const ImplementationFactory kWidgetParentFactory;
extern const ImplementationFactory kPanelControlDataFactory;
extern const ImplementationFactory kTextControlDataFactory;
extern const ImplementationFactory kTextValueFactory;
extern const ImplementationFactory kTriStateControlDataFactory;
// Separate from the tri-state factory above because radio buttons answer the same interface
// through an implementation of their own.
extern const ImplementationFactory kRadioButtonControlDataFactory;
extern const ImplementationFactory kBooleanControlDataFactory;
extern const ImplementationFactory kStringListControlDataFactory;
extern const ImplementationFactory kDropDownListControllerFactory;
extern const ImplementationFactory kDropDownTextFactory;
// Its implementation replaces the plain drop-down text in the editable class, which inherits
// everything else from the drop-down list.
extern const ImplementationFactory kEditableDropDownTextFactory;
extern const ImplementationFactory kWindowFactory;
extern const ImplementationFactory kStringListDataFactory;
extern const ImplementationFactory kTreeViewMgrFactory;
extern const ImplementationFactory kTreeViewControllerFactory;
extern const ImplementationFactory kTreeViewWidgetMgrFactory;
extern const ImplementationFactory kTreeViewAdapterFactory;
extern const ImplementationFactory kDialogFactory;
extern const ImplementationFactory kDialogObserverFactory;
extern const ImplementationFactory kDialogMgrFactory;
extern const ImplementationFactory kActionManagerFactory;
extern const ImplementationFactory kMenuManagerFactory;
extern const ImplementationFactory kActionIDToUIDDataFactory;
extern const ImplementationFactory kPanelMgrFactory;
extern const ImplementationFactory kPalettePanelUtilsFactory;
extern const ImplementationFactory kActiveContextFactory;
extern const ImplementationFactory kFontMgrFactory;
extern const ImplementationFactory kCursorMgrFactory;
extern const ImplementationFactory kInterfaceColorsFactory;

} // namespace kx
