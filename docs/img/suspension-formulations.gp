set terminal pngcairo size 1000,500
set output 'docs/img/suspension-formulations.png'
set termoption noenhanced
set datafile separator ','
set key autotitle columnhead top right
set xlabel 'time (s)'
set ylabel 'body velocity (m/s)'
set grid
plot 'out/suspension/tran.csv' using 1:'MB.V' with lines lw 2 title 'velocity-force (suspension.net)', \
     'out/suspension_position/tran.csv' using 1:'MB.V' with lines dt 2 lw 2 title 'position-force (suspension_position.net)'
