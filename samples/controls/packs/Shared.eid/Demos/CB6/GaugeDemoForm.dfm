object DemoForm: TDemoForm
  Left = 200
  Top = 120
  Width = 320
  Height = 140
  Caption = 'Halvex Controls demo'
  object Gauge: THxGauge
    Left = 16
    Top = 16
    Width = 240
    Height = 24
    MaxValue = 100
  end
  object Led: THxLed
    Left = 272
    Top = 16
    Width = 24
    Height = 24
  end
  object Timer: TTimer
    Interval = 200
    OnTimer = TimerTimer
  end
end
