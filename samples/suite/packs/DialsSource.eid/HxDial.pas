{ Halvex Dials: HxDial. }
unit HxDial;

interface

uses
  Classes, Controls;

type
  THxDial = class(TGraphicControl)
  end;

implementation

end.
