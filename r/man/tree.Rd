\name{tree}
\alias{tree}
\title{A tree of the isolates or populations with bootstrap support}
\description{
A UPGMA tree (average linkage, rooted) or a neighbour-joining tree (Saitou
and Nei 1987, rooted at the midpoint) of the isolates, or of the
populations from their pooled allele frequencies, from a genetic distance;
with bootstrapping, trees from loci drawn with replacement, and each branch
of the tree labelled with the percentage of them that hold it.
}
\usage{
tree(x, method, repeats = NULL, algorithm = c("upgma", "nj"),
     bootstrap = 0L, between = c("isolates", "populations"), no_negative = FALSE,
     seed = NULL, fix_missing = FALSE, clone_correct = FALSE,
     exclude_loci_with_missing = FALSE, exclude_isolates_with_missing = FALSE,
     jobs = 1L, quiet = FALSE, phylo = requireNamespace("ape", quietly = TRUE))
}
\arguments{
  \item{x}{a \code{tessarin} dataset, or an object \code{\link{as_tessarin}} converts.}
  \item{method, repeats, between}{the distance (no default: a tree's shape
    depends on it), as for \code{\link{genetic_distance}}.}
  \item{algorithm}{\code{"upgma"} or \code{"nj"} (neighbour-joining).}
  \item{bootstrap}{the number of bootstrap trees; 0 for none.}
  \item{no_negative}{neighbour-joining: set negative branch lengths to 0,
    moving the difference to the sister branch.}
  \item{seed}{the seed of the bootstrap draws; by default one drawn from
    R's random numbers.}
  \item{jobs}{threads the bootstrap trees are built on; the trees are the
    same for any number.}
  \item{fix_missing, clone_correct, exclude_loci_with_missing,
    exclude_isolates_with_missing, quiet}{as for \code{\link{ia}}.}
  \item{phylo}{\code{TRUE}: the tree as a \code{phylo} object of the ape
    package; \code{FALSE}: its Newick text.}
}
\value{The tree: a \code{phylo} object whose node labels are the bootstrap
supports, or with \code{phylo = FALSE} a character string in Newick. With
bootstrapping its attribute \code{"bootstrap"} holds the bootstrap trees in
order (a \code{multiPhylo} object, or a character vector of Newick texts).}
\references{Saitou N, Nei M (1987) The neighbor-joining method: a new method
for reconstructing phylogenetic trees. Molecular Biology and Evolution
4:406-425.

Felsenstein J (1985) Confidence limits on phylogenies: an approach using the
bootstrap. Evolution 39:783-791.}
\examples{
haploid <- read_genotypes(system.file("extdata", "haploid.txt", package = "tessarin"),
                          populations = c(15, 13, 12))
tree(haploid, "nei", between = "populations", bootstrap = 100, seed = 2026, phylo = FALSE)
if (requireNamespace("ape", quietly = TRUE)) {
  plot(tree(haploid, "diss", algorithm = "nj", bootstrap = 100, seed = 2026), show.node.label = TRUE)
}
}
