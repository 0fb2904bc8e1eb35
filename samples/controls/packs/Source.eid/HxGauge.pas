{ Halvex Controls: THxGauge, a gauge with a caption and a percentage. }
unit HxGauge;

interface

uses
  Windows, Classes, Graphics, Controls;

type
  THxGaugeKind = (gkHorizontal, gkVertical);

  THxGauge = class(TGraphicControl)
  private
    FKind: THxGaugeKind;
    FMinValue: Integer;
    FMaxValue: Integer;
    FProgress: Integer;
    FForeColor: TColor;
    FShowText: Boolean;
    procedure SetKind(Value: THxGaugeKind);
    procedure SetMinValue(Value: Integer);
    procedure SetMaxValue(Value: Integer);
    procedure SetProgress(Value: Integer);
    procedure SetForeColor(Value: TColor);
    procedure SetShowText(Value: Boolean);
    function PercentDone: Integer;
  protected
    procedure Paint; override;
  public
    constructor Create(AOwner: TComponent); override;
  published
    property Align;
    property Color;
    property Font;
    property Kind: THxGaugeKind read FKind write SetKind default gkHorizontal;
    property MinValue: Integer read FMinValue write SetMinValue default 0;
    property MaxValue: Integer read FMaxValue write SetMaxValue default 100;
    property Progress: Integer read FProgress write SetProgress default 0;
    property ForeColor: TColor read FForeColor write SetForeColor default clNavy;
    property ShowText: Boolean read FShowText write SetShowText default True;
    property Visible;
  end;

implementation

uses
  SysUtils;

constructor THxGauge.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  ControlStyle := ControlStyle + [csOpaque];
  Width := 120;
  Height := 20;
  FMaxValue := 100;
  FForeColor := clNavy;
  FShowText := True;
end;

function THxGauge.PercentDone: Integer;
begin
  if FMaxValue = FMinValue then
    Result := 0
  else
    Result := MulDiv(FProgress - FMinValue, 100, FMaxValue - FMinValue);
end;

procedure THxGauge.Paint;
var
  Filled: TRect;
  Text: string;
begin
  with Canvas do
  begin
    Brush.Color := Color;
    FillRect(ClientRect);
    Filled := ClientRect;
    if FKind = gkHorizontal then
      Filled.Right := MulDiv(Width, PercentDone, 100)
    else
      Filled.Top := Height - MulDiv(Height, PercentDone, 100);
    Brush.Color := FForeColor;
    FillRect(Filled);
    if FShowText then
    begin
      Text := IntToStr(PercentDone) + '%';
      Font := Self.Font;
      Brush.Style := bsClear;
      TextOut((Width - TextWidth(Text)) div 2, (Height - TextHeight(Text)) div 2, Text);
    end;
  end;
end;

procedure THxGauge.SetKind(Value: THxGaugeKind);
begin
  if Value <> FKind then begin FKind := Value; Invalidate; end;
end;

procedure THxGauge.SetMinValue(Value: Integer);
begin
  if (Value <> FMinValue) and (Value < FMaxValue) then
  begin
    FMinValue := Value;
    if FProgress < Value then FProgress := Value;
    Invalidate;
  end;
end;

procedure THxGauge.SetMaxValue(Value: Integer);
begin
  if (Value <> FMaxValue) and (Value > FMinValue) then
  begin
    FMaxValue := Value;
    if FProgress > Value then FProgress := Value;
    Invalidate;
  end;
end;

procedure THxGauge.SetProgress(Value: Integer);
begin
  if Value < FMinValue then Value := FMinValue;
  if Value > FMaxValue then Value := FMaxValue;
  if Value <> FProgress then begin FProgress := Value; Invalidate; end;
end;

procedure THxGauge.SetForeColor(Value: TColor);
begin
  if Value <> FForeColor then begin FForeColor := Value; Invalidate; end;
end;

procedure THxGauge.SetShowText(Value: Boolean);
begin
  if Value <> FShowText then begin FShowText := Value; Invalidate; end;
end;

end.
