pop.summary
pop.txt
