{ Halvex Grids: HxGrid. }
unit HxGrid;

interface

uses
  Classes, Controls;

type
  THxGrid = class(TGraphicControl)
  end;

implementation

end.
